// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Produces the two bank files that LoadQuestionBank reads: the encrypted bank text
// (dict.dat) and the item container that holds its scrambled key (dict2.dat).

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace muhe {

// What the writer puts in the 8 bytes before the encrypted text; the quiz never
// reads them, so they only tell a person what the file is.
inline constexpr char kBankPrefix[] = "MUHEBANK";

// The quiz refuses a key text shorter than this; only this many bytes key the cipher.
inline constexpr std::size_t kMinimumBankKeyLength = 10;
inline constexpr std::size_t kEffectiveBankKeyLength = 16;

struct BankFiles
{
    std::string dict;  // bytes of dict.dat
    std::string dict2; // bytes of dict2.dat
    std::string key;   // the key text that dict2.dat holds
    // The pictures the bank's lines name (IsPictureName), each once: they must be in
    // the folder's pictures/ before dict.dat is.
    std::vector<std::string> pictures = {};
};

// The bank text of GB2312 lines: each line is ended with CR LF, so that a last empty
// line survives the load as well. Throws std::invalid_argument naming the line (from
// 1) when a line holds CR, LF or NUL, which would cut it into other lines.
std::string JoinBankLines(const std::vector<std::string>& lines);

// Encrypts bankText under keyText and files the key under system/itemvalue.
// Throws std::invalid_argument for a key text shorter than kMinimumBankKeyLength or
// one holding a NUL byte, and for an empty bank text (the quiz cannot load it).
BankFiles BuildBankFiles(std::string_view bankText, std::string_view keyText);

// The key of the bank in folder, from its dict2.dat as the quiz finds and reads it;
// nullopt when there is none the quiz would take.
std::optional<std::string> ReadFolderBankKey(const std::string& folder);

// Whether two key texts key the cipher alike: their first kEffectiveBankKeyLength
// bytes, a shorter text filled up with zero bytes.
bool SameCipherKey(std::string_view a, std::string_view b);

// The folder holds a bank under another key than the one to be written.
class BankKeyConflict final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Another run is writing the bank in the folder: one writer at a time.
class BankFolderBusy final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Whether the dict.dat that a write replaces stays beside it as dict.dat.previous.
enum class PreviousBank { Leave, Keep };

// Writes folder/dict.dat and folder/dict2.dat, creating folder as needed, so that a
// kill or a power cut at any point leaves a folder that loads as the old bank or as
// the new one. The bank changes with one rename of dict.dat: a folder that holds a
// key keeps it and its dict2.dat stays untouched, which is why a bank under another
// key is refused (BankKeyConflict). Where no key the quiz would take is there,
// dict.dat goes in first and dict2.dat after it, so that until the end the folder
// loads no better than before. One writer at a time: a second one is refused while
// the first runs (BankFolderBusy). Throws FileWriteError, or std::runtime_error
// naming the folder.
//
// With PreviousBank::Keep the old dict.dat, when it belongs with the folder's key,
// becomes the newest of the kept banks before the new one takes its name: the kept
// banks move one name on (dict.dat.previous to .previous.2 to .previous.3, the
// oldest of three let go), each by one rename, and the old dict.dat gets the second
// name dict.dat.previous. A kill leaves every kept bank whole and in its order; at
// worst the oldest is gone before the new bank is in, as it would have gone after.
// A folder without a usable key loses its kept banks, whatever previous says: the
// new key would not read them.
void WriteBankFiles(const std::string& folder, const BankFiles& files, PreviousBank previous = PreviousBank::Leave);

// A bank written with its pictures. The pictures live in folder/pictures/ under
// their content's name (see IsPictureName), so that a picture once written never
// changes: each goes in whole, flushed, by its own rename, while no bank names it
// yet; then Commit switches the bank with the one rename of WriteBankFiles; only
// after it are the pictures that no bank in the folder names any more (neither
// dict.dat nor a kept bank) removed. A kill at any step leaves the old bank with
// its pictures or the new one with its pictures, and at worst pictures no bank
// names, which the next pack removes. The folder is held for this writer from the
// constructor on: no other pack removes a picture this one has written.
class BankWithPictures final
{
public:
    // Creates the folder as needed and holds it. Throws FileWriteError or
    // std::runtime_error (another writer holds it).
    explicit BankWithPictures(const std::string& folder);
    ~BankWithPictures();
    BankWithPictures(const BankWithPictures&) = delete;
    BankWithPictures& operator=(const BankWithPictures&) = delete;

    // Puts bytes in pictures/name unless a file of that name with these bytes is
    // there. name must be PictureContentName's of the bytes (IsPictureName; the hash
    // is the caller's). Throws FileWriteError, std::invalid_argument for a name of
    // another shape.
    void AddPicture(const std::string& name, std::string_view bytes);

    // As WriteBankFiles, once every picture of files.pictures is in pictures/ (else
    // std::runtime_error, and nothing changes); then removes the pictures no bank of
    // the folder names. Pictures this run added are removed again when the bank is
    // not written.
    void Commit(const BankFiles& files, PreviousBank previous);

private:
    class Lock;
    std::string m_folder;
    std::unique_ptr<Lock> m_lock;
    std::vector<std::string> m_added; // pictures this run wrote, to remove when it fails
    std::set<std::string> m_held;     // pictures this run put in place or found there
    bool m_committed = false;
};

// The pictures a bank's lines name, each once, in the order first named.
std::vector<std::string> PicturesOfBankText(std::string_view bankText);

// Removes the files of folder/pictures/ that neither folder/dict.dat nor a kept
// bank names, and what killed writers left there; nothing when a bank of the folder
// does not load (its pictures are not known). The caller holds the folder.
void RemoveUnusedPictures(const std::string& folder);

// There is no dict.dat.previous to bring back.
class NoPreviousBank final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Brings back the newest kept bank, once it is known to belong with the folder's
// dict2.dat and to hold a question that can be answered: it exchanges names with
// dict.dat in one rename, so that the quiz finds the one bank or the other, never
// none. The bank it replaced then moves, an exchange of two names at a time, behind
// the oldest kept bank, so that the next call brings back the bank before, and
// after the oldest the newest again: no bank is let go. With one kept bank a
// second call undoes the first. A kill leaves each bank whole under one name.
// Throws NoPreviousBank, BankFolderBusy, std::runtime_error when the kept bank
// would not do (nothing is changed then), FileWriteError.
void RestorePreviousBank(const std::string& folder);

struct KeptBanks
{
    int count = 0;   // banks a restore can bring back
    int earlier = 0; // those written before the bank in use: restores before it goes round
};

// The kept banks beside folder/dict.dat. Which are earlier is told by the time each
// file was written, which renames keep; a pack gives its bank a time after every
// bank in the folder, whatever the clock says.
KeptBanks ReadKeptBanks(const std::string& folder);

} // namespace muhe
