#pragma once
// Reading export files back as another program would: lines split at CR LF, and a CSV line cut
// into fields with double-quoted fields and "" inside them.

#include <QString>
#include <QStringList>
#include <filesystem>

namespace tools::testing {

// The file's lines, Windows-1252, each ended by CR LF (a line left without one fails the test
// through an empty list); the text after the last CR LF must be empty.
QStringList fileLines(const std::filesystem::path& path);

// The fields of one CSV line.
QStringList csvFields(const QString& line);

}  // namespace tools::testing
