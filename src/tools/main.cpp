// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankTool.h"
#include "CommandOutput.h"
#include "TerminalInput.h"
#include "ToolText.h"
#include "common/FileReplacement.h"
#include "common/Translation.h"

#include <cerrno>
#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    muhe::UseMessageLanguage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    muhe::tool::ToolIo io{std::cin, std::cout, std::cerr, muhe::tool::ReadHiddenLine};
    const int status = muhe::tool::RunBankTool(args, io);
    std::cout.flush();
    if (std::cout)
        return status;
    // The output that failed last sets errno; a full disk is worth naming.
    const int error = errno;
    std::cerr << "muhe-bank: "
              << muhe::Fill(muhe::tool::Tr("cannot write to standard output: %1"), {muhe::tool::FileErrorText(error)})
              << "\n";
    return muhe::ToolExitStatus(muhe::IsNoSpaceError(error) ? muhe::ToolOutcome::NoSpace : muhe::ToolOutcome::Failed);
}
