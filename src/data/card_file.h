// The one card file that is open for reading, and the two rules that read it.
//
// Files are code page 437 text read byte by byte. The file ends at its physical end or
// at a byte 26 (Ctrl-Z), whichever comes first.
#pragma once

#include <string>

#include "common/text.h"

// Opens a file of the current directory by name: the exact name first, otherwise the one
// entry whose name differs only in letter case. Closes the file open before. A missing
// file ends the program with "File not found"; a directory, a file that is not a regular
// file or one that cannot be read, with "Path/File access error".
void OpenCardFile(const std::string& name);

// Closes the open file, if any.
void CloseCardFile();

// Reads one line. A CR ends it (and takes an LF right after it along); any other LF is
// part of the text, and so is a CR right after such LFs. NUL bytes are dropped. The end
// of the file ends the line too. Bytes past kMaxTextLength are read but not kept.
// At the end of the file before the line's first byte: "Input past end of file".
Text ReadTextLine();

// ReadTextLine into an existing text, reusing its storage.
void ReadTextLineInto(Text& line);

// Reads one number field: leading blanks skipped, then up to the first comma, blank or CR
// (LFs, and a CR right after them, do not end it). After a CR an LF is consumed; after a
// blank, further blanks and then one comma or one CR (with its LF). The value is
// NumericValue of the field in single precision.
// At the end of the file before the field's first byte: "Input past end of file".
float ReadNumberField();
