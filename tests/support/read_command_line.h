// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/cmdline.h>

#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"

// The program's options in args (after the program's name), read as the application reads them;
// "rejected by the parser" when wxWidgets' parser rejects the line itself.
inline std::variant<TStartOptions, std::string> ReadCommandLine(std::vector<std::string> args) {
  args.insert(args.begin(), "tauschwerk");
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  wxCmdLineParser parser(static_cast<int>(argv.size()), argv.data());
  DescribeStartOptions(parser);
  if (parser.Parse(false) != 0) return std::string("rejected by the parser");
  return ReadStartOptions(parser);
}
