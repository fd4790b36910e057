#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The OLE2 compound file that holds a .xls workbook: a small file system of
// sectors, read from memory. Only as much of it is read as the check of a
// .xls book before FreeXL needs (see XlsReader.cpp): one stream by its name.
namespace corvel::office {

// The bytes of the first stream whose name is one of the names (ASCII,
// compared ignoring case), searched in the order of the names; nothing when
// there is none. Throws ECorvelError when the file's header, its allocation
// tables or its directory cannot be followed: a sector outside the file, a
// chain that runs in a circle, a header of another format.
std::optional<std::string> ReadCompoundFileStream(std::string_view file, const std::vector<std::string_view>& names);

}  // namespace corvel::office
