/*
 * Checks how the encoding of input text is told, how names are cut and texts converted to UTF-8,
 * and how a byte-order mark is kept out of the lines. Text counts as UTF-8 only if it holds bytes
 * beyond ASCII and they all form valid characters; otherwise it is taken as Windows-1250. The last
 * test joins the steps on real streams: the mark is skipped, bytes are read ahead, and the reader
 * gets those bytes together with the stream.
 */
#include "tasks/records/TextEncoding.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/records/InputChunk.h"
#include "tasks/records/PointName.h"

namespace ortava {
namespace {

struct EncodingCase {
  const char* what;
  std::string bytes;
  TextEncoding encoding;
};

// One bad sequence is enough to rule out UTF-8, even after a valid letter. C0 AF would be a slash
// spelled in two bytes, ED A0 80 is U+D800, and F4 90 80 80 is U+110000, one past the last code
// point. Literals are split before a d because a hexadecimal escape would take it as another
// digit.
const EncodingCase kEncodingCases[] = {
    {"ASCII alone stays Windows-1250", "A100 51 32 19.85593\n", TextEncoding::Windows1250},
    {"Polish letters in UTF-8",
     "\xC5\x81\xC3\xB3"
     "d\xC5\xBA_1 51 32 1\n",
     TextEncoding::Utf8},
    {"a four-byte character", "\xF0\x9F\x98\x80", TextEncoding::Utf8},
    {"Polish letters in Windows-1250",
     "\xA3\xF3"
     "d\x9F_1 51 32 1\n",
     TextEncoding::Windows1250},
    {"a character cut at the end", "\xC5\x81\xC5", TextEncoding::Windows1250},
    {"an overlong form", "\xC0\xAF", TextEncoding::Windows1250},
    {"a surrogate", "\xED\xA0\x80", TextEncoding::Windows1250},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Windows1250},
    {"a lone continuation byte", "A\x80", TextEncoding::Windows1250},
    {"UTF-8 but one Windows-1250 byte", "\xC5\x81 \xB3", TextEncoding::Windows1250},
};

TEST(TextEncodingTest, DetectsUtf8OnlyWhenValidAndBeyondAscii) {
  for (const EncodingCase& c : kEncodingCases) EXPECT_EQ(LineEncoding(c.bytes), c.encoding) << c.what;
}

// A letter beyond ASCII at every place of texts of every length up to 50
// bytes, which lie amid bytes beyond ASCII that a look past their end would
// find: each text is told by that letter alone.
TEST(TextEncodingTest, FindsALetterBeyondAsciiAtEveryPlace) {
  struct Letter {
    std::string bytes;
    TextEncoding encoding;
  };
  // C5 81 is one letter in UTF-8. B3 is a letter in Windows-1250 but a continuation byte in UTF-8,
  // where it cannot stand alone.
  const Letter letters[] = {{"\xC5\x81", TextEncoding::Utf8}, {"\xB3", TextEncoding::Windows1250}};
  for (std::size_t size = 0; size <= 50; ++size) {
    const std::string plain(size, 'a');
    const std::string around = "\xC5" + plain + "\xB3";
    // The substring is taken from a view, not from the string, so that the bytes C5 and B3 really
    // lie beside it in memory; a copy would lose them. Size 0 gives an empty view, which is not
    // beyond ASCII.
    EXPECT_FALSE(IsBeyondAscii(std::string_view(around).substr(1, size))) << size;
    for (const Letter& letter : letters) {
      // The sum keeps the letter inside the text without an unsigned subtraction that would wrap
      // at small sizes. At size 1 the two-byte letter has no place and the loop does not run; at
      // size 50 it starts at 0 to 48.
      for (std::size_t at = 0; at + letter.bytes.size() <= size; ++at) {
        const std::string text =
            "\xC5" + plain.substr(0, at) + letter.bytes + plain.substr(at + letter.bytes.size()) + "\xB3";
        const std::string_view line = std::string_view(text).substr(1, size);
        EXPECT_TRUE(IsBeyondAscii(line)) << size << " bytes, at " << at;
        EXPECT_EQ(LineEncoding(line), letter.encoding) << size << " bytes, at " << at;
      }
    }
  }
}

// A name is cut to its first 16 bytes in every encoding, as the result
// lines hold it; a UTF-8 letter that the cut splits is told.
TEST(TextEncodingTest, NamesAreCutToSixteenBytes) {
  struct Case {
    const char* what;
    std::string field;
    std::string name;
    bool insideLetter;
  };
  const std::string wawoz =
      "A\xC5\xB9r\xC3\xB3"
      "d\xC5\x82o_W\xC4\x85w\xC3\xB3z_12";  // AŹródło_Wąwóz_12: 16 letters, 21 bytes
  // In the second case the ó after Wąw takes bytes 16 and 17, so the cut splits it. The last two
  // cases end in the same 16-byte name, but only the longer field was cut; a field of 16 bytes
  // loses nothing, even if it ends in half a letter.
  const Case cases[] = {
      {"ASCII", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP", false},
      {"16 UTF-8 letters in 21 bytes", wawoz, wawoz.substr(0, 16), true},
      {"a letter ending at byte 16",
       "Kopiec_Kosciu\xC5\x9B"
       "ki",
       "Kopiec_Kosciu\xC5\x9B"
       "k",
       false},
      {"a letter at bytes 16 and 17",
       "Kopiec_Kosciusz\xC5\x9B"
       "ki",
       "Kopiec_Kosciusz\xC5", true},
      {"16 bytes whole", "Kopiec_Kosciusz\xC5", "Kopiec_Kosciusz\xC5", false},
  };
  for (const Case& c : cases) {
    CoordinateRecord record;
    // Stops the test on failure, since the name is worth comparing only if the line gave a record.
    ASSERT_EQ(ParseCoordinateLine(c.field + " 51 32 1 19 36 3", false, record), LineOutcome::Record)
        << c.what;
    EXPECT_EQ(record.Name, c.name) << c.what;
    // Takes the whole field, because the cut name alone cannot tell whether a letter was split or
    // the field simply ended there.
    EXPECT_EQ(NameCutInsideLetter(c.field), c.insideLetter) << c.what;
  }
}

TEST(TextEncodingTest, TextsAreAlwaysWholeCharacters) {
  const TextEncoding utf8 = TextEncoding::Utf8, cp1250 = TextEncoding::Windows1250;
  EXPECT_EQ(ToUtf8("\xC5\x81\xC3\xB3"
                   "d\xC5\xBA",
                   utf8),
            "Łódź");
  EXPECT_EQ(ToUtf8("\xA3\xF3"
                   "d\x9F",
                   cp1250),
            "Łódź");
  // Each byte that belongs to no valid character becomes one U+FFFD, written EF BF BD, and the
  // letters around it stay. B3 lacks a lead byte and C5 its continuation; the three bytes of the
  // surrogate below give three marks.
  EXPECT_EQ(ToUtf8("A\xB3"
                   "B\xC5",
                   utf8),
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8("\xED\xA0\x80", utf8), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");

  EXPECT_TRUE(IsValidText("\xC5\x81\xC3\xB3", utf8));
  EXPECT_FALSE(IsValidText("\xB3", utf8));
  EXPECT_TRUE(IsValidText("\xA3\xF3\xB3\xEA", cp1250));
  // Windows-1250 assigns no character to these five bytes. The mask prints 81 as 129 where char is
  // signed, instead of a negative number.
  for (const char* undefined : {"\x81", "\x83", "\x88", "\x90", "\x98"})
    EXPECT_FALSE(IsValidText(std::string("A") + undefined, cp1250)) << int(undefined[0] & 0xFF);
}

// Short names are checked a few bytes at a time: a byte beyond ASCII is found
// wherever it stands, in every length up to past one such read.
TEST(TextEncodingTest, AByteBeyondAsciiIsFoundAnywhereInAShortText) {
  const auto utf8 = TextEncoding::Utf8;
  for (std::size_t length = 0; length <= 10; ++length) {
    const std::string ascii(length, 'A');
    EXPECT_TRUE(IsValidText(ascii, utf8)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string text = ascii;
      text[at] = '\xB3';  // a lone continuation byte
      EXPECT_FALSE(IsValidText(text, utf8)) << length << " " << at;
      EXPECT_TRUE(IsValidText(text, TextEncoding::Windows1250)) << length << " " << at;
    }
  }
}

// Each line is copied at once, since its view may point into the scratch string or the chunk, and
// both are used again.
std::vector<std::string> LinesOf(InputChunkReader& reader) {
  std::vector<std::string> lines;
  InputChunk chunk;
  std::string scratch;
  while (reader.Next(chunk)) {
    ChunkLines chunkLines(chunk);
    for (std::string_view line; chunkLines.Next(line, scratch);) lines.emplace_back(line);
  }
  return lines;
}

// A file and a pipe give the same lines, without a byte-order mark; the
// first bytes are read ahead and then read again.
TEST(TextEncodingTest, InputsOfFilesAndPipesWithAndWithoutByteOrderMark) {
  const std::string names =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA_1 51 32 1 19 36 3\r\nB 51 32 1 19 36 3\n";
  for (const std::string& bytes : {names, std::string(kUtf8ByteOrderMark) + names}) {
    // 1024 is more than either input holds, so the read-ahead meets the end of the input and the
    // lines must come from the bytes already taken.
    for (std::size_t readAhead : {std::size_t(3), std::size_t(1024)}) {
      std::FILE* file = std::tmpfile();
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      // Besides going back to the start, this is the positioning call that a stream needs between
      // writing and reading.
      std::rewind(file);
      int ends[2];
      ASSERT_EQ(::pipe(ends), 0);
      // Nobody reads the pipe yet, so this works only because the few bytes fit its buffer. The
      // write end is closed next; while it stayed open, a reader would wait for more instead of
      // seeing the end.
      ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
      ::close(ends[1]);
      // The stream takes over the descriptor, so fclose below closes the read end as well.
      std::FILE* pipe = ::fdopen(ends[0], "rb");

      for (std::FILE* input : {file, pipe}) {
        // Declared anew for each input, as it is moved into the reader and must start empty.
        std::string ahead;
        // Comes before the read-ahead, so that a mark does not end up in the first name. A pipe
        // cannot be rewound, so bytes taken here reach the reader only through this string.
        SkipByteOrderMark(input, ahead);
        ReadAhead(input, ahead, readAhead);
        // Chunks of 8 bytes are shorter than both lines, so the bytes read ahead and those still
        // in the stream have to join within a line.
        InputChunkReader reader(input, std::move(ahead), 8);
        EXPECT_EQ(LinesOf(reader), (std::vector<std::string>{"\xC5\x81\xC3\xB3"
                                                             "d\xC5\xBA_1 51 32 1 19 36 3",
                                                             "B 51 32 1 19 36 3"}))
            << (input == file ? "file" : "pipe") << ", read ahead " << readAhead << ", mark "
            << bytes.starts_with(kUtf8ByteOrderMark);
      }
      EXPECT_EQ(std::fclose(file), 0);
      EXPECT_EQ(std::fclose(pipe), 0);
    }
  }
}

}  // namespace
}  // namespace ortava
