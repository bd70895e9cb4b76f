// Text records: the free-format line, the written record layout, the line read
// by a record layout (TRn, Aw, I5, E15.0) and the free-format read.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "run_fixture.h"
#include "text/failures.h"
#include "text/line_source.h"
#include "text/text_records.h"

namespace {

using kovral::Failure;
using kovral::FatalFailure;
using kovral::FileLines;
using kovral::FreeItem;
using kovral::FreeLine;
using kovral::RecordCursor;

using kovral_test::failure_of;

constexpr float kInf = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------------------
// Written lines

TEST(FreeLineRecord, WholeLines) {
  // The heading is padded to 40 columns so that the expected record shows texts keep their
  // trailing blanks: the record is the leading blank plus all 40 characters, with none trimmed.
  const std::string heading = "Dreieck in der Ebene x = 0              ";  // 40 characters
  ASSERT_EQ(heading.size(), 40u);
  struct Case {
    std::string record;
    std::string expected;
  };
  // Every record starts with one blank. In the expected strings an integer takes 12
  // right-justified columns and a real takes 15, so " HD   287.0000    " is 1 + 2 + 15 = 18
  // characters. 0.01f has no exact float value, so its digits come out as 9.9999998E-03.
  const Case cases[] = {
      {FreeLine().text("HD").real(287.0f).record(), " HD   287.0000    "},
      {FreeLine().text("KZM IZAE,N").integer(1001).integer(17).record(), " KZM IZAE,N        1001          17"},
      {FreeLine().record(), " "},
      {FreeLine().text("TEXTM1: ").text(heading).record(), " TEXTM1: " + heading},
      {FreeLine().text("NKNOT,NTRIA: ").integer(3).integer(1).record(), " NKNOT,NTRIA:            3           1"},
      {FreeLine().text("FLM IZAE ").integer(1001).record(), " FLM IZAE         1001"},
      {FreeLine().text("HS").real(-0.5f).real(0.01f).record(), " HS -0.5000000      9.9999998E-03"},
      // A text after a number gets one blank before it; texts keep their trailing blanks.
      {FreeLine().integer(5).text("X").record(), "            5 X"},
      {FreeLine().real(1.0f).text("X").record(), "    1.000000     X"},
      {FreeLine().text("A ").text("B  ").record(), " A B  "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.record, c.expected);
  // This pins the length of the first record, so trailing blanks of a real field cannot be trimmed
  // without this check failing.
  EXPECT_EQ(cases[0].record.size(), 18u);
}

TEST(RecordLayoutWrite, TextInExactlyWColumns) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  // put_text_width right-justifies a shorter text in w columns and keeps only the first w
  // characters of a longer one. For example, "abcdefg" in 5 columns gives "abcde", and "" in 3
  // columns gives three blanks.
  const Case cases[] = {
      {"B.plt", 5, "B.plt"}, {"ab", 5, "   ab"}, {"abcdefg", 5, "abcde"}, {"", 3, "   "}, {"ab  ", 6, "  ab  "},
  };
  for (const Case& c : cases) {
    // The "<" prefix checks that put_text_width appends to the record rather than replacing it.
    std::string record = "<";
    kovral::put_text_width(record, c.text, c.width);
    EXPECT_EQ(record, std::string("<") + c.expected) << c.text;
  }
  std::string record;
  // put_text writes its text as it is. put_e15_7 then fills 15 columns with one digit before the
  // point and seven after it, and put_i5 fills 5 columns, so 40000 touches the exponent with no
  // blank between them.
  kovral::put_text(record, "Massenstrom                     ");
  kovral::put_e15_7(record, -0.5f);
  kovral::put_i5(record, 40000);
  EXPECT_EQ(record, "Massenstrom                      -5.0000000E-0140000");
}

// ---------------------------------------------------------------------------
// Lines read by a record layout

// One line of a file in memory, taken apart after skipping `skip` columns.
float e15_0_after(const std::string& line, int skip) {
  // Unit 8 and the name are what a failure would report. The CRLF ending checks that the carriage
  // return is not taken as part of a field that the line end cuts short.
  FileLines file(8, "probe.plt", line + "\r\n");
  RecordCursor cursor(file);
  // skip moves the cursor right by that many columns before the 15-column field is read.
  cursor.skip(skip);
  return cursor.e15_0();
}

TEST(RecordLayoutRead, E15_0ReadsEveryNumberForm) {
  struct Case {
    const char* line;
    float expected;
  };
  // E15.0 ignores blanks anywhere in the field ("2 87" is 287). It takes E, e, D or d as the
  // exponent letter, or a bare sign after the digits ("2.87-2" is 0.0287), and a blank field is 0.
  // Only 15 columns are read, so "          287.0999" gives "          287.0", which is 287.
  const Case cases[] = {
      {"            287", 287.0f},    {"287.0          ", 287.0f},
      {"         2.87E2", 287.0f},    {"2.87e+2", 287.0f},  // the line ends inside the field
      {"  2.87D2       ", 287.0f},    {"2.87d2", 287.0f},
      {"         2.87+2", 287.0f},    {"2.87-2", 0.0287f},
      {"      2 87     ", 287.0f},    {"  - 2 . 5 E 1  ", -25.0f},
      {"  2.8700000E+02", 287.0f},    {"          .5", 0.5f},
      {"-.5E-3", -0.0005f},           {"  3.4028235E+38", std::numeric_limits<float>::max()},
      {"               ", 0.0f},      {"", 0.0f},
      {"          287.0999", 287.0f},  // columns after the field are not read
  };
  for (const Case& c : cases) EXPECT_EQ(e15_0_after(c.line, 0), c.expected) << '"' << c.line << '"';
}

// The words the program writes for values that are not finite are numbers
// only where the program reads back what it wrote (a report), not in the
// header of an input file.
TEST(RecordLayoutRead, NonFiniteWordsReadOnlyWhereAsked) {
  struct Case {
    const char* line;
    float expected;
  };
  // NaN never compares equal to itself, so that case is checked with std::isnan below instead of
  // EXPECT_EQ.
  const Case cases[] = {{"       Infinity", kInf}, {"      -Infinity", -kInf}, {"            NaN", std::nanf("")}};
  for (const Case& c : cases) {
    // The plain e15_0 refuses the words with a conversion failure. The same words, on a fresh
    // file, are then accepted by e15_0_or_non_finite.
    FileLines refused(8, "caseB.plt", std::string(c.line) + "\n");
    RecordCursor header(refused);
    auto failure = failure_of([&] { (void)header.e15_0(); });
    ASSERT_TRUE(failure.has_value()) << c.line;
    EXPECT_EQ(failure->failure, kovral::Failure::conversion) << c.line;

    FileLines accepted(8, "caseD.dat", std::string(c.line) + "\n");
    RecordCursor report(accepted);
    const float value = report.e15_0_or_non_finite();
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(value)) << c.line;
    } else {
      EXPECT_EQ(value, c.expected) << c.line;
    }
  }
}

TEST(RecordLayoutRead, FieldsBeyondTheEndOfTheLineReadAsBlanks) {
  // The label fills the first 38 columns, so after skip(38) the five 15-column fields start at
  // column 39.
  const std::string label = "Cp-Polynom (J/kgK)                    ";  // 38 columns
  ASSERT_EQ(label.size(), 38u);
  // After the label the line holds one full field and then the 7 columns "    2.5". Fields three
  // to five lie wholly past the end of the line and read as zero, like blank fields.
  FileLines file(8, "probe.plt", label + "  1.0040000E+03    2.5\n");
  RecordCursor cursor(file);
  cursor.skip(38);
  float values[5];
  for (float& v : values) v = cursor.e15_0();
  EXPECT_EQ(values[0], 1004.0f);
  EXPECT_EQ(values[1], 2.5f);
  EXPECT_EQ(values[2], 0.0f);
  EXPECT_EQ(values[3], 0.0f);
  EXPECT_EQ(values[4], 0.0f);
  // Skipping past the end of a 5-column line is not a failure: the field is all blanks and gives
  // 0.
  EXPECT_EQ(e15_0_after("short", 38), 0.0f);
}

TEST(RecordLayoutRead, TrSkipsAndAwPadsShortLines) {
  FileLines file(8, "probe.plt", "abcdefghij\nTEXT T=\"Ueberschrift: Schnitt 1\"\n");
  RecordCursor first(file);
  first.skip(3);
  // After skip(3), text(4) takes columns 4-7. The next text(5) has only three columns left on the
  // line and pads them with two blanks, and a later one yields only blanks.
  EXPECT_EQ(first.text(4), "defg");
  EXPECT_EQ(first.text(5), "hij  ");
  EXPECT_EQ(first.text(5), "     ");
  RecordCursor second(file);
  // `TEXT T="Ueberschrift: ` is 22 columns, so text(40) starts at the S and gets the 10 characters
  // left plus 30 blanks.
  second.skip(22);
  EXPECT_EQ(second.text(40), std::string("Schnitt 1\"") + std::string(30, ' '));
}

TEST(RecordLayoutRead, I5IgnoresBlanksAnywhere) {
  struct Case {
    const char* field;
    std::int32_t expected;
  };
  // I5 drops blanks wherever they stand before converting, so "1 2 3" is 123 and "-  5" is -5.
  // All-blank and empty fields give 0.
  const Case cases[] = {
      {"20000", 20000}, {"    3", 3}, {"3    ", 3}, {"1 2 3", 123}, {" -12 ", -12},
      {"-  5", -5},     {" +7  ", 7}, {"     ", 0}, {"", 0},        {"99999", 99999},
  };
  for (const Case& c : cases) {
    FileLines file(8, "probe.plt", std::string(c.field) + "\n");
    RecordCursor cursor(file);
    EXPECT_EQ(cursor.i5(), c.expected) << '"' << c.field << '"';
  }
  // The zone line of a triangle file: counts in columns 30-34 and 38-42.
  FileLines zone(8, "probe.plt", "ZONE F=FEPOINT ET=TRIANGLE N=    3 E=    1\r\n");
  // Skips add up: 26 columns for "ZONE F=FEPOINT ET=TRIANGLE" and 3 for " N=" leave the cursor
  // before column 30, where the first count starts.
  RecordCursor cursor(zone);
  cursor.skip(26);
  cursor.skip(3);
  std::int32_t nodes = cursor.i5();
  // " E=" takes columns 35-37, so the second i5 reads columns 38-42.
  cursor.skip(3);
  EXPECT_EQ(nodes, 3);
  EXPECT_EQ(cursor.i5(), 1);
}

// A field that forms no number ends the run with failure 64; the message
// names the file, its unit, the line and the columns of the field.
TEST(RecordLayoutRead, MalformedFieldIsAConversionFailure) {
  struct Case {
    const char* field;
    bool real;
  };
  // A real field fails on a stray character, a second point, a bare exponent letter, two signs, a
  // comma, or a value beyond float range such as 1E39. An integer field fails on a point or an
  // exponent as well.
  const Case cases[] = {
      {"2.8x7", true}, {"1E39", true}, {"-1E39", true},  {"1.2.3", true}, {"12E", true},  {"E5", true},
      {"+-1", true},   {"1,5", true},  {"12a45", false}, {"1.5", false},  {"1E2", false},
  };
  for (const Case& c : cases) {
    FileLines file(8, "caseB.plt", std::string("first line\n") + std::string(38, '-') + c.field + "\n");
    kovral::skip_line(file);
    RecordCursor cursor(file);
    cursor.skip(38);
    // Only the read of the field's own kind is tried, so each case names the kind whose conversion
    // must fail.
    auto failure = failure_of([&] { c.real ? (void)cursor.e15_0() : (void)cursor.i5(); });
    ASSERT_TRUE(failure.has_value()) << c.field;
    EXPECT_EQ(failure->failure, Failure::conversion) << c.field;
    EXPECT_EQ(static_cast<int>(failure->failure), 64);
    EXPECT_EQ(failure->unit, 8);
    EXPECT_EQ(failure->file, "caseB.plt");
    // The columns span the field width from column 39: 15 columns for E15.0 (39-53) and 5 for I5
    // (39-43).
    const std::string columns = c.real ? "columns 39-53" : "columns 39-43";
    EXPECT_NE(failure->detail.find("line 2"), std::string::npos) << failure->detail;
    EXPECT_NE(failure->detail.find(columns), std::string::npos) << failure->detail;
  }
}

// ---------------------------------------------------------------------------
// Free-format read

struct Reals {
  // -1 marks a variable that the read left alone; no expected value in the cases uses -1 for any
  // other purpose.
  std::array<float, 4> v{-1.0f, -1.0f, -1.0f, -1.0f};
  // Members are initialized in declaration order, so v exists before items are made from its four
  // elements, and a read through items lands in v.
  std::vector<FreeItem> items{FreeItem::of(v[0]), FreeItem::of(v[1]), FreeItem::of(v[2]), FreeItem::of(v[3])};
};

TEST(FreeFormatRead, SeparatorsRepeatsNullsAndSlash) {
  struct Case {
    const char* input;
    std::array<float, 4> expected;  // -1: the variable kept its value
  };
  // Commas, blanks and tabs between values all act as separators, and line ends only continue the
  // record. Two commas with nothing between them make a null, which leaves the variable at -1.
  // "2*5" gives 5 twice, and "2*" gives two nulls. A slash ends the read and leaves the variables
  // after it unset. Values past the fourth are dropped.
  const Case cases[] = {
      {"1 2 3 4", {1, 2, 3, 4}},
      {"1,2,3,4", {1, 2, 3, 4}},
      {"1 , 2 ,3, 4", {1, 2, 3, 4}},
      {"1\t2\t\t3 \t4", {1, 2, 3, 4}},
      {"   1 2 3 4 5 6", {1, 2, 3, 4}},
      {"1\n2\n\n   \n3 4", {1, 2, 3, 4}},
      {"1,\n2,\n3,4,", {1, 2, 3, 4}},
      {"1.5E2 -2.5d-1 3 +4.", {150, -0.25f, 3, 4}},
      {"1.5e+2 2.5D0 .5 7", {150, 2.5f, 0.5f, 7}},
      {"1,,3,4", {1, -1, 3, 4}},
      {"1 ,, 3 4", {1, -1, 3, 4}},
      {",2,3,4", {-1, 2, 3, 4}},
      {"  ,  ,3 4", {-1, -1, 3, 4}},
      {"2*5 3 4", {5, 5, 3, 4}},
      {"4*7", {7, 7, 7, 7}},
      {"3*2.5 9 10", {2.5f, 2.5f, 2.5f, 9}},
      {"2* 3 4", {-1, -1, 3, 4}},
      {"1, 2*, 4", {1, -1, -1, 4}},
      {"1 2 / 9", {1, 2, -1, -1}},
      {"1 2/9", {1, 2, -1, -1}},
      {"1,2,,/", {1, 2, -1, -1}},
      {"/ 1 2 3 4", {-1, -1, -1, -1}},
      {"1\n/ 2 3 4", {1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    Reals r;
    // "next" on the line after each input shows where the following read starts.
    FileLines in(5, "", std::string(c.input) + "\nnext\n");
    kovral::read_free(in, r.items);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(r.v[i], c.expected[i]) << '"' << c.input << "\" variable " << i;
      // assigned follows the -1 marker: it is false exactly for the variables that got a null or
      // were cut off by the slash.
      EXPECT_EQ(r.items[i].assigned, c.expected[i] != -1.0f) << '"' << c.input << "\" variable " << i;
    }
    // The rest of the last line is dropped: the next read starts on the next line.
    std::string word(4, ' ');
    // This is a 4-character text variable, which the read fills with the word on the next line.
    FreeItem next = FreeItem::of_text(word, 4);
    kovral::read_free(in, std::span<FreeItem>(&next, 1));
    EXPECT_EQ(word, "next") << '"' << c.input << '"';
  }
}

// A read of one text tells what it dropped of the typed line: a value longer
// than the text (cut to its length), or more than separators after it; and
// whether the value was quoted.
TEST(FreeFormatRead, TextReadTellsWhatItDropped) {
  struct Case {
    const char* input;
    const char* text;  // what the variable of 8 characters holds
    bool cut, rest_dropped, quoted;
  };
  // The variable has 8 characters. An undelimited value ends at a blank, comma or slash, so
  // "sub/case.plt" leaves "sub" and drops the rest. A longer value is cut to 8 characters with cut
  // set. A doubled quote inside a quoted value stands for one quote. A leading slash, a comma or a
  // null repeat "1*" leaves the dashes in place, and rest_dropped reports whether anything
  // followed.
  const Case cases[] = {
      {"case.plt", "case.plt", false, false, false},    {"  case.plt , /", "case.plt", false, false, false},
      {"sub/case.plt", "sub     ", false, true, false}, {"case.plt x", "case.plt", false, true, false},
      {"a,b", "a       ", false, true, false},          {"'a b/c' ,", "a b/c   ", false, false, true},
      {"'a b' c", "a b     ", false, true, true},       {"abcdefghij", "abcdefgh", true, false, false},
      {"3*abcdefghi", "abcdefgh", true, false, false},  {"'it''s.txt'", "it's.txt", false, false, true},
      {"\n\n  name", "name    ", false, false, false},  {"/ name", "--------", false, true, false},
      {"\"a\"x", "a       ", false, true, true},        {"2*'abcdefghi' x", "abcdefgh", true, true, true},
      {", 'a'", "--------", false, true, false},        {"1* 'a'", "--------", false, true, false},
  };
  for (const Case& c : cases) {
    // The dashes show which cases never assign the variable; an assigned value is padded with
    // blanks to 8 characters.
    std::string text(8, '-');
    FreeItem item = FreeItem::of_text(text, 8);
    FileLines in(5, "", std::string(c.input) + "\n");
    const kovral::TextRead read = kovral::read_free_text(in, item);
    EXPECT_EQ(text, c.text) << c.input;
    EXPECT_EQ(read.cut, c.cut) << c.input;
    EXPECT_EQ(read.rest_dropped, c.rest_dropped) << c.input;
    EXPECT_EQ(read.quoted, c.quoted) << c.input;
  }
}

// A read tells whether the rest of its last line, which it drops, held more
// than separators: values that the read left unread. The same on the fast
// path of a plain record and on the full read.
TEST(FreeFormatRead, ReadTellsWhetherItsLastLineHadValuesLeft) {
  struct Case {
    const char* input;
    bool left;
  };
  // Each input is read into three variables. The result is true when anything but blanks, commas
  // or a slash follows the third value on the last line read. For example, "1 2 3 / 4" counts the
  // 4 after the slash, "3*1 2" leaves the 2, and "1 2\n3 4" leaves the 4 on its second line.
  const Case cases[] = {
      {"1 2 3", false},    {"1 2 3   ", false}, {"1 2 3 4", true},    {"1 2 3 x", true},
      {"1,2,3", false},    {"1,2,3,", false},   {"1,2,3 , /", false}, {"1,2,3,4", true},
      {"1 2 9,5 7", true}, {"1 2 3 / 4", true}, {"1 2\n3 4", true},   {"1\n2\n3", false},
      {"1 2 / 4 5", true}, {"3*1 2", true},     {"1 2*2", false},     {"1 2 3\t", false},
  };
  for (const Case& c : cases) {
    std::array<float, 3> v{};
    std::vector<FreeItem> items;
    for (float& x : v) items.push_back(FreeItem::of(x));
    FileLines in(8, "caseB.plt", std::string(c.input) + "\n");
    // read_free returns that flag.
    EXPECT_EQ(kovral::read_free(in, items), c.left) << c.input;
  }
}

TEST(FreeFormatRead, EightRealsOverThreeLinesDropTheNinth) {
  for (const char* input : {"1 2 3\n4,5,6\n7 8 9\n10\n", "1 2 3\r\n4,5,6\r\n7 8 9\r\n10\r\n"}) {
    std::array<float, 8> v{};
    std::vector<FreeItem> items;
    for (float& x : v) items.push_back(FreeItem::of(x));
    FileLines in(8, "caseB.plt", input);
    kovral::read_free(in, items);
    EXPECT_EQ(v, (std::array<float, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::int32_t next = 0;
    FreeItem item = FreeItem::of(next);
    kovral::read_free(in, std::span<FreeItem>(&item, 1));
    EXPECT_EQ(next, 10);
    EXPECT_EQ(in.line_number(), 4);
  }
}

TEST(FreeFormatRead, TextsQuotedAndUndelimited) {
  struct Case {
    const char* input;
    const char* first;   // 6 characters each
    const char* second;  // "------": kept its value
  };
  // Each variable has 6 characters. Single and double quotes both delimit text; inside, the same
  // quote doubled stands for one quote, while the other kind of quote is kept as it is. An
  // undelimited value ends at a blank, comma or slash. A value longer than 6 characters is cut but
  // still uses up its remaining characters, so "abcdefghi jk" gives "abcdef" and then "jk".
  const Case cases[] = {
      {"'ab c' 'd,e/f'", "ab c  ", "d,e/f "},
      {"\"x y\",\"it\"\"s\"", "x y   ", "it\"s  "},
      {"'it''s' z", "it's  ", "z     "},
      {"'ab''''c'\nmore", "ab''c ", "more  "},
      {"\"it's\" x", "it's  ", "x     "},
      {"abcdefghi jk", "abcdef", "jk    "},
      {"'abcdefghi'\nmore", "abcdef", "more  "},
      {"ab,cd", "ab    ", "cd    "},
      {"ab , cd", "ab    ", "cd    "},
      {"ab/cd", "ab    ", "------"},
      {"ab cd/", "ab    ", "cd    "},
      {"2*'q'", "q     ", "q     "},
      {",x", "------", "x     "},
      {"'a/b'\r\ncd\r\n", "a/b   ", "cd    "},
      {"caseB.plt\r\nz\r\n", "caseB.", "z     "},
      {"ab\r\ncd\r\n", "ab    ", "cd    "},
      {"abcd\r\n\r\n'e f'\r\n", "abcd  ", "e f   "},
  };
  for (const Case& c : cases) {
    // "------" marks a variable that kept its value.
    std::string first = "------", second = "------";
    std::vector<FreeItem> items{FreeItem::of_text(first, 6), FreeItem::of_text(second, 6)};
    FileLines in(5, "", std::string(c.input) + "\n");
    kovral::read_free(in, items);
    EXPECT_EQ(first, c.first) << c.input;
    EXPECT_EQ(second, c.second) << c.input;
    EXPECT_EQ(items[0].assigned, std::string(c.first) != "------") << c.input;
    EXPECT_EQ(items[1].assigned, std::string(c.second) != "------") << c.input;
  }
}

TEST(FreeFormatRead, IntegersRealsAndTextsInOneRecord) {
  std::int32_t count = 0;
  float value = 0;
  std::string name(20, '?');
  std::vector<FreeItem> items{FreeItem::of(count), FreeItem::of_text(name, 20), FreeItem::of(value)};
  // The tab and the blank separate like a comma, the quoted value keeps its inner blank, and
  // "rest" after the third value is dropped.
  FileLines in(5, "", "  3\t'my case.dat', 2.5E+02 rest\n");
  kovral::read_free(in, items);
  EXPECT_EQ(count, 3);
  // The 20-character variable gets the 11 characters of the value followed by 9 blanks.
  EXPECT_EQ(name, "my case.dat         ");
  EXPECT_EQ(value, 250.0f);
}

// A repeated value is taken by the type of each variable it reaches.
TEST(FreeFormatRead, RepeatedValueTakenByEachVariablesType) {
  std::int32_t count = 0;
  float value = 0;
  std::string text(3, '?');
  std::vector<FreeItem> items{FreeItem::of(count), FreeItem::of(value), FreeItem::of_text(text, 3)};
  // One repeated value 7 is taken as the integer 7, the real 7.0 and the text "7" padded to 3
  // characters.
  FileLines in(5, "", "3*7\n");
  kovral::read_free(in, items);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(value, 7.0f);
  EXPECT_EQ(text, "7  ");

  // Here the real comes first and takes 1.5. The repeat then reaches the integer, and 1.5 is no
  // integer, so the read fails with a free-format syntax failure while the real keeps 1.5.
  std::vector<FreeItem> reversed{FreeItem::of(value), FreeItem::of(count)};
  FileLines bad(5, "", "2*1.5\n");
  auto failure = failure_of([&] { kovral::read_free(bad, reversed); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->failure, Failure::free_format_syntax);
  EXPECT_EQ(value, 1.5f);
}

TEST(FreeFormatRead, MalformedValuesAndIntegersOutOfRange) {
  struct Case {
    const char* input;
    bool integer;
    std::optional<Failure> failure;
    std::int32_t value;  // for an integer read that succeeds
  };
  // A value an integer cannot take (a point, an exponent, letters or a quote) is a syntax failure.
  // Digits outside the int32 range -2147483648 to 2147483647 are a conversion failure instead.
  // Both bounds are read exactly, and a plus sign and leading zeros are allowed.
  const Case cases[] = {
      {"1.5", true, Failure::free_format_syntax, 0},
      {"x", true, Failure::free_format_syntax, 0},
      {"1e3", true, Failure::free_format_syntax, 0},
      {"12abc", true, Failure::free_format_syntax, 0},
      {"'7'", true, Failure::free_format_syntax, 0},
      {"99999999999", true, Failure::conversion, 0},
      {"2147483648", true, Failure::conversion, 0},
      {"-2147483649", true, Failure::conversion, 0},
      {"2147483647", true, std::nullopt, 2147483647},
      {"-2147483648", true, std::nullopt, std::numeric_limits<std::int32_t>::min()},
      {"+17", true, std::nullopt, 17},
      {"007", true, std::nullopt, 7},
      {"1.2.3", false, Failure::free_format_syntax, 0},
      {"abc", false, Failure::free_format_syntax, 0},
      {"1E", false, Failure::free_format_syntax, 0},
      {"--1", false, Failure::free_format_syntax, 0},
      {"1.0x", false, Failure::free_format_syntax, 0},
  };
  for (const Case& c : cases) {
    std::int32_t i = 0;
    float r = 0;
    FreeItem item = c.integer ? FreeItem::of(i) : FreeItem::of(r);
    FileLines in(5, "", std::string("\n") + c.input + "\n");
    auto failure = failure_of([&] { kovral::read_free(in, std::span<FreeItem>(&item, 1)); });
    if (!c.failure) {
      EXPECT_FALSE(failure.has_value()) << c.input;
      // Only i is checked on success, since every succeeding case is an integer read.
      EXPECT_EQ(i, c.value) << c.input;
      continue;
    }
    ASSERT_TRUE(failure.has_value()) << c.input;
    EXPECT_EQ(failure->failure, *c.failure) << c.input;
    EXPECT_EQ(failure->unit, 5);
    EXPECT_EQ(failure->detail.rfind("line 2", 0), 0u) << failure->detail;
  }
}

TEST(FreeFormatRead, EndOfInputBeforeTheValues) {
  // Three reals are asked for, and each input ends before the third value: it has no line, only
  // blank lines, or fewer than three values.
  for (const char* input : {"", "\n", "\n   \n\t\n", "1 2\n", "1\n,\n"}) {
    Reals r;
    FileLines in(8, "caseB.plt", input);
    auto failure = failure_of([&] { kovral::read_free(in, std::span<FreeItem>(r.items.data(), 3)); });
    ASSERT_TRUE(failure.has_value()) << '"' << input << '"';
    EXPECT_EQ(failure->failure, Failure::end_of_file);
    EXPECT_EQ(static_cast<int>(failure->failure), 24);
    EXPECT_EQ(failure->unit, 8);
    EXPECT_EQ(failure->file, "caseB.plt");
  }
}

TEST(FreeFormatRead, ReadWithNoItemsTakesExactlyOneLine) {
  for (const char* input : {"a b c / 'x\n7\n", "\n7\n", "   \n7\n", "1 2 3\r\n7\r\n"}) {
    FileLines in(5, "", input);
    kovral::read_free(in, {});
    std::int32_t value = 0;
    FreeItem item = FreeItem::of(value);
    kovral::read_free(in, std::span<FreeItem>(&item, 1));
    EXPECT_EQ(value, 7) << input;
  }
  FileLines done(5, "", "only line\n");
  kovral::read_free(done, {});
  // Once the only line is taken, a second empty read finds no line and fails with end of file.
  auto failure = failure_of([&] { kovral::read_free(done, {}); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->failure, Failure::end_of_file);
}

TEST(FreeFormatRead, LfAndCrLfInputReadTheSame) {
  const std::string lf = "TITLE\n\n  3 , 'two words'\n4.5E1 / x\n  7 \n";
  std::string crlf;
  // This replaces each "\n" by "\r\n", giving the same text with CRLF line ends.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto read_all = [](const std::string& text) {
    FileLines in(8, "caseB.plt", text);
    std::int32_t count = 0, last = 0;
    float value = -1, untouched = -1;
    std::string words(12, ' ');
    // This drops the TITLE line; the next read passes over the blank line to "3 , 'two words'".
    kovral::read_free(in, {});
    std::vector<FreeItem> items{FreeItem::of(count), FreeItem::of_text(words, 12)};
    kovral::read_free(in, items);
    // On "4.5E1 / x" the slash stops the read after the first real, so untouched keeps -1 and x is
    // never read.
    std::vector<FreeItem> reals{FreeItem::of(value), FreeItem::of(untouched)};
    kovral::read_free(in, reals);
    FreeItem item = FreeItem::of(last);
    kovral::read_free(in, std::span<FreeItem>(&item, 1));
    return std::make_tuple(count, words, value, untouched, last);
  };
  auto from_lf = read_all(lf);
  EXPECT_EQ(from_lf, std::make_tuple(3, std::string("two words   "), 45.0f, -1.0f, 7));
  // Equality with the LF result shows that the carriage returns change nothing at any step.
  EXPECT_EQ(read_all(crlf), from_lf);
}

// A hostile repeat count must neither run for long nor be taken when it does
// not fit the 32-bit range.
// A record on one line of plain values is read by a fast path; the same
// values with the record cut over two lines take the full read. Over random
// values of every form the two give the same values, bit for bit, and the
// same failures.
TEST(FreeFormatRead, OneLineRecordsReadAsRecordsOverSeveralLines) {
  // The seed is fixed, so every run draws the same tokens.
  std::mt19937 random(7u);
  // The first ten forms are well-formed numbers. The last five add a repeat, a trailing comma, a
  // bare exponent, a leading letter and an exponent of -50, and they are drawn only on every third
  // iteration. snprintf ignores any arguments a form does not use.
  const char* const forms[] = {"%d",     "-%d.%d", "%d.%dE+%d", "%d.%de-%d", "%d.%dD%d",
                               "+%d.%d", "%d.",    ".%d",       "%d.%dE%d",  "0.%d0000000E+00",
                               "%d*%d",  "%d.%d,", "1e",        "x%d",       "%d.%de-50"};
  for (int n = 0; n < 20000; ++n) {
    std::vector<std::string> tokens;
    for (int v = 0; v < 8; ++v) {
      char token[64];
      const char* form = forms[random() % (n % 3 == 0 ? 15 : 10)];
      std::snprintf(token, sizeof token, form, static_cast<int>(random() % 100000),
                    static_cast<int>(random() % 10000000), static_cast<int>(random() % 40));
      tokens.push_back(token);
    }
    // Every fifth iteration reads integers, so most forms then fail, and the two layouts must fail
    // alike.
    const bool integers = n % 5 == 0;
    auto read = [&](const std::string& text, std::array<float, 8>& reals, std::array<std::int32_t, 8>& ints) {
      FileLines in(8, "caseB.plt", text);
      std::array<FreeItem, 8> items;
      for (int v = 0; v < 8; ++v) items[v] = integers ? FreeItem::of(ints[v]) : FreeItem::of(reals[v]);
      return failure_of([&] { kovral::read_free(in, items); });
    };
    std::string one_line, two_lines;
    for (int v = 0; v < 8; ++v) {
      one_line += "  " + tokens[v];
      // The two texts differ only in a line break before the fifth token, which moves the record
      // off the one-line path.
      two_lines += (v == 4 ? "\n" : "  ") + tokens[v];
    }
    std::array<float, 8> fast_reals{}, full_reals{};
    std::array<std::int32_t, 8> fast_ints{}, full_ints{};
    const auto fast = read(one_line + "\n", fast_reals, fast_ints);
    const auto full = read(two_lines + "\n", full_reals, full_ints);
    // When both reads fail, only the failure kinds are compared, not the values written before the
    // failure.
    ASSERT_EQ(fast.has_value(), full.has_value()) << one_line;
    if (fast) {
      EXPECT_EQ(fast->failure, full->failure) << one_line;
      continue;
    }
    // memcmp compares bits, so -0.0 against 0.0, or NaNs with different bits, count as a
    // difference.
    ASSERT_EQ(std::memcmp(fast_reals.data(), full_reals.data(), sizeof fast_reals), 0) << one_line;
    ASSERT_EQ(fast_ints, full_ints) << one_line;
  }
}

// A node record holding a real beyond the range of double: 1E+309 written
// as digits with a negative exponent is failure 64, 1E-331 written without
// exponent is read as zero; on a line of plain values and after a comma,
// which the full read takes.
TEST(FreeFormatRead, RealsBeyondDoubleJudgedByTheirValue) {
  // 1 followed by 310 zeros is 10^310; with the exponent of -1 that is 10^309, beyond the largest
  // double of about 1.8E308, even though it is written with a negative exponent.
  const std::string huge = "1" + std::string(310, '0') + "e-1";
  // 330 zeros after the point and then a 1 make 10^-331, below the smallest double, so it reads as
  // zero and keeps its sign.
  const std::string tiny = "0." + std::string(330, '0') + "1";
  // A blank separator keeps the record on one line of plain values, while ", " makes it take the
  // full read.
  for (const std::string separator : {" ", ", "}) {
    Reals read;
    FileLines small(8, "caseB.plt", "0.0" + separator + "-" + tiny + separator + "120.0\r\n");
    kovral::read_free(small, std::span<FreeItem>(read.items.data(), 3));
    // memcmp tells -0.0 from 0.0, so the negated tiny value must read as a negative zero. The
    // fourth variable is not asked for and stays -1.
    EXPECT_EQ(std::memcmp(read.v.data(), std::array<float, 4>{0.0f, -0.0f, 120.0f, -1.0f}.data(), sizeof read.v), 0)
        << separator << read.v[0] << " " << read.v[1] << " " << read.v[2];

    Reals refused;
    FileLines large(8, "caseB.plt", "0.0" + separator + huge + separator + "120.0\r\n");
    auto failure = failure_of([&] { kovral::read_free(large, std::span<FreeItem>(refused.items.data(), 3)); });
    ASSERT_TRUE(failure.has_value()) << separator;
    EXPECT_EQ(static_cast<int>(failure->failure), 64) << separator;
    // The detail quotes the value cut short with "...", and both separators must give the same
    // text.
    EXPECT_EQ(failure->detail, "line 1, value \"1000000000000000000000000000000000000000...\"");
  }
}

TEST(FreeFormatRead, HugeRepeatCountsAreBounded) {
  // The clock covers only the two reads with the largest repeat count that fits in int32; both
  // must finish within one second.
  auto started = std::chrono::steady_clock::now();
  {
    Reals r;
    // The count covers far more than the three variables; they all take 1.0, and the fourth stays
    // -1.
    FileLines in(5, "", "2147483647*1.0\n");
    kovral::read_free(in, std::span<FreeItem>(r.items.data(), 3));
    EXPECT_EQ(r.v, (std::array<float, 4>{1, 1, 1, -1}));
  }
  {
    Reals r;
    FileLines in(5, "", "2147483647*\n9\n");
    kovral::read_free(in, std::span<FreeItem>(r.items.data(), 3));
    EXPECT_EQ(r.v, (std::array<float, 4>{-1, -1, -1, -1}));
  }
  auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  // 99999999999 does not fit in 32 bits, so these repeat counts are a syntax failure, unlike an
  // out-of-range integer value, which is a conversion failure.
  for (const char* input : {"99999999999*1.0\n", "99999999999*\n"}) {
    Reals r;
    FileLines in(5, "", input);
    auto failure = failure_of([&] { kovral::read_free(in, std::span<FreeItem>(r.items.data(), 3)); });
    ASSERT_TRUE(failure.has_value()) << input;
    EXPECT_EQ(failure->failure, Failure::free_format_syntax) << input;
  }
}

}  // namespace
