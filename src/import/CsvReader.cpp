// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "CsvReader.h"

#include "ImportText.h"
#include "TableRecords.h"
#include "TextDecoding.h"

namespace muhe::import {

namespace {

// Walks the text and keeps the line and column of the next character.
class Cursor final
{
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_offset >= m_text.size(); }
    char Peek(std::size_t ahead = 0) const
    {
        // Past the end Peek gives '\0', so the loops also test AtEnd.
        return m_offset + ahead < m_text.size() ? m_text[m_offset + ahead] : '\0';
    }
    SourcePlace Place() const { return m_place; }
    // The spreadsheet row that starts here: a line break inside a quoted cell moves
    // on the line, not the row.
    void StartRow(std::size_t row) { m_place.row = row; }

    // Moves over one byte; a CR LF pair or a lone CR or LF ends a line.
    void Advance()
    {
        const char c = m_text[m_offset++];
        // A CR followed by LF does not count, so CR LF moves on one line.
        if (c == '\n' || (c == '\r' && Peek() != '\n')) {
            ++m_place.line;
            m_place.column = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
            ++m_place.column;
        }
    }

private:
    std::string_view m_text;
    std::size_t m_offset = 0;
    SourcePlace m_place{1, 1};
};

bool endsRow(char c)
{
    return c == '\n' || c == '\r';
}

std::string placeName(SourcePlace place)
{
    return Fill(Tr("line %1, column %2"), {std::to_string(place.line), std::to_string(place.column)});
}

} // namespace

bool CsvReader::ReadRows(std::string_view text, char delimiter, MessageLog& log,
                         const std::function<void(std::vector<Field>&&, std::size_t)>& row, const ReadLimits& limits)
{
    Cursor cursor(text);
    // The limit's text is formed once for every message below.
    const std::string cellLimit = SizeText(limits.cellBytes);
    // A cell past the limit ends the file: no question is that long, and a missing
    // closing quote would otherwise take the rest of the file into one cell.
    auto tooLong = [&](const Field& cell, bool quoted) {
        // Checked after each byte appended, so a cell may hold exactly cellBytes bytes.
        if (cell.text.size() <= limits.cellBytes)
            return false;
        log.RefuseFile("cell-too-long",
                       Fill(quoted ? Tr("the quoted cell at %1 holds more than %2 of text; the file is not read "
                                        "further")
                                   : Tr("the cell at %1 holds more than %2 of text; the file is not read further"),
                            {placeName(cell.start), cellLimit}),
                       quoted ? Tr("is its closing quote missing? A question or option is never that long")
                              : Tr("a question or option is never that long"));
        return true;
    };
    // Numbers spreadsheet rows from 1 for SourcePlace's row.
    std::size_t rows = 0;
    while (!cursor.AtEnd()) {
        cursor.StartRow(++rows);
        // The row's first line, kept because a quoted cell may span several lines.
        const std::size_t line = cursor.Place().line;
        std::vector<Field> cells;
        for (;;) {
            // Tested before each new cell, so a row of exactly rowCells cells passes and only a
            // delimiter promising one more refuses the file.
            if (cells.size() == limits.rowCells) {
                log.RefuseFile(
                    "row-too-wide",
                    Fill(Tr("the row at line %1 has more than %2 cells; the file is not read further"),
                         {std::to_string(line), std::to_string(limits.rowCells)}),
                    Tr("check that it is a table of questions and that --from names its delimiter (csv or tsv)"));
                return false;
            }
            Field cell;
            cell.start = cursor.Place();
            cell.start.field = cells.size() + 1;
            if (cursor.Peek() == '"') {
                cursor.Advance();
                // The cell's place is taken after the opening quote, at its first text character.
                cell.start = cursor.Place();
                cell.start.field = cells.size() + 1;
                const SourcePlace opened = cell.start;
                bool closed = false;
                while (!cursor.AtEnd()) {
                    const char c = cursor.Peek();
                    if (c == '"') {
                        // A lone quote closes the cell; a doubled one keeps one quote and records
                        // its offset in escapes: "a""b" gives a"b with escapes {1}.
                        if (cursor.Peek(1) != '"') {
                            cursor.Advance();
                            closed = true;
                            break;
                        }
                        cell.escapes.push_back(cell.text.size());
                        cursor.Advance();
                    }
                    cell.text += c;
                    cursor.Advance();
                    if (tooLong(cell, true))
                        return false;
                }
                // Without its closing quote the cell holds the rest of the file, up to the cell
                // limit.
                if (!closed) {
                    SourcePlace quote = opened;
                    // The message points at the quote itself, one column left of the text, never
                    // below column 1.
                    quote.column = opened.column > 1 ? opened.column - 1 : 1;
                    log.Add(quote, Level::Error, "unclosed-quote", Tr("the quoted cell that starts here never ends"),
                            Tr("close it with \" before the next delimiter"));
                }
                // Text after a closing quote is appended to the cell up to the delimiter, with a
                // warning.
                if (!cursor.AtEnd() && cursor.Peek() != delimiter && !endsRow(cursor.Peek())) {
                    SourcePlace after = cursor.Place();
                    after.field = cells.size() + 1;
                    log.Add(after, Level::Warning, "text-after-quote",
                            Tr("text follows the closing quote of a cell; it is kept"),
                            Tr("quote the whole cell, and double each \" inside it"));
                    while (!cursor.AtEnd() && cursor.Peek() != delimiter && !endsRow(cursor.Peek())) {
                        cell.text += cursor.Peek();
                        cursor.Advance();
                        if (tooLong(cell, false))
                            return false;
                    }
                }
            } else {
                // An unquoted cell keeps every byte, quotes included, up to the delimiter or line
                // end.
                while (!cursor.AtEnd() && cursor.Peek() != delimiter && !endsRow(cursor.Peek())) {
                    cell.text += cursor.Peek();
                    cursor.Advance();
                    if (tooLong(cell, false))
                        return false;
                }
            }
            cells.push_back(std::move(cell));
            // Otherwise the delimiter is skipped and another cell follows, so a trailing delimiter
            // gives an empty last cell.
            if (cursor.AtEnd() || endsRow(cursor.Peek()))
                break;
            cursor.Advance(); // the delimiter
        }
        // CR, LF or CR LF end the row; an empty line thus gives a row of one empty cell.
        if (cursor.Peek() == '\r')
            cursor.Advance();
        if (cursor.Peek() == '\n')
            cursor.Advance();
        row(std::move(cells), line);
    }
    // True only when the whole text was read; false once a limit refused the file.
    return true;
}

void CsvReader::Read(std::string_view bytes, MessageLog& log, const RecordSink& sink) const
{
    const DecodedText decoded = DecodeText(bytes, m_options.encoding, log);
    TableRecords table(log, sink, m_options);
    // Finish runs only for a file read to its end, not one a limit refused.
    if (ReadRows(
            decoded.utf8, m_options.delimiter, log,
            [&](std::vector<Field>&& cells, std::size_t line) { table.Row(std::move(cells), line); }, m_options.limits))
        table.Finish();
}

} // namespace muhe::import
