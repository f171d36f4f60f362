// Shared by the tests of the printers: output split into lines, and a reader of the
// little JSON that --json writes (objects, arrays, strings, numbers).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "output does not end with a line end";
  return lines;
}

// The rows of an 80-column screen that a line of UTF-8 text fills: wrapped every 80
// characters, each row padded with blanks.
struct Json {
  enum Kind { kNull, kNumber, kString, kArray, kObject } kind = kNull;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::string> keys;  // of the members, which are `items` of an object

  const Json& operator[](const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return items[i];
    }
    static const Json missing;
    return missing;
  }
};

struct JsonReader {
  std::string_view in;
  std::size_t at = 0;
  bool ok = true;

  bool Take(char c) {
    if (at < in.size() && in[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  void Expect(char c) { ok = ok && Take(c); }

  void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  std::string String() {
    std::string out;
    Expect('"');
    while (ok && at < in.size() && in[at] != '"') {
      const auto c = static_cast<unsigned char>(in[at++]);
      if (c < 0x20) ok = false;  // a control must be escaped
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        continue;
      }
      if (at >= in.size()) break;
      const char escape = in[at++];
      if (escape == 'u' && at + 4 <= in.size()) {
        AppendUtf8(out,
                   static_cast<unsigned>(std::stoul(std::string(in.substr(at, 4)), nullptr, 16)));
        at += 4;
      } else if (escape == '"' || escape == '\\' || escape == '/') {
        out.push_back(escape);
      } else if (escape == 'n') {
        out.push_back('\n');
      } else {
        ok = false;
      }
    }
    Expect('"');
    return out;
  }

  Json Value() {
    Json value;
    if (at >= in.size()) {
      ok = false;
    } else if (in[at] == '"') {
      value.kind = Json::kString;
      value.text = String();
    } else if (Take('[')) {
      value.kind = Json::kArray;
      while (ok && !Take(']')) {
        if (!value.items.empty()) Expect(',');
        value.items.push_back(Value());
      }
    } else if (Take('{')) {
      value.kind = Json::kObject;
      while (ok && !Take('}')) {
        if (!value.keys.empty()) Expect(',');
        value.keys.push_back(String());
        Expect(':');
        value.items.push_back(Value());
      }
    } else if (in.substr(at, 4) == "null") {
      at += 4;
    } else {
      std::size_t used = 0;
      value.kind = Json::kNumber;
      try {
        value.number = std::stod(std::string(in.substr(at, 32)), &used);
      } catch (...) {
        ok = false;
      }
      at += used;
    }
    return value;
  }
};

// One object per line, read back in full; nothing else on the line.
inline std::vector<Json> ReadJsonLines(const std::string& output) {
  std::vector<Json> objects;
  for (const std::string& line : Split(output)) {
    JsonReader reader{line};
    objects.push_back(reader.Value());
    EXPECT_TRUE(reader.ok && reader.at == line.size()) << line;
    EXPECT_EQ(objects.back().kind, Json::kObject) << line;
  }
  return objects;
}
