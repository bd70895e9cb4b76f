// The console dialogue and the file names: the names derived from the typed
// one, and the built program run with its answers on standard input, its
// console output, stop texts, failure messages and exit statuses compared
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogue.h"
#include "bfile_builder.h"
#include "program_run.h"

namespace {

using kovral_test::read_bytes;
using kovral_test::RunFolder;
using kovral_test::RunResult;
using kovral_test::write_bytes;

std::string pad(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// ---------------------------------------------------------------------------
// File names

TEST(FileNames, DerivedFromTheLastFullStop) {
  struct Case {
    const char* typed;
    std::optional<std::array<const char*, 4>> names;  // B, C, D, E
  };
  const Case cases[] = {
      {"caseB.plt", {{"caseB.plt", "caseC.plt", "caseD.dat", "caseE.dat"}}},
      {"caseD.dat", {{"caseB.plt", "caseC.plt", "caseD.dat", "caseE.dat"}}},
      {"run7.txt", {{"runB.plt", "runC.plt", "runD.dat", "runE.dat"}}},
      {"x.dat", {{"B.plt", "C.plt", "D.dat", "E.dat"}}},
      {"a.b.c", {{"a.B.plt", "a.C.plt", "a.D.dat", "a.E.dat"}}},
      {"a.b", {{"B.plt", "C.plt", "D.dat", "E.dat"}}},
      {"my case.dat", {{"my casB.plt", "my casC.plt", "my casD.dat", "my casE.dat"}}},
      // Characters after position K+3 stay as typed.
      {"ab.cdefgh", {{"aB.pltfgh", "aC.pltfgh", "aD.datfgh", "aE.datfgh"}}},
      // Full stop at position 17: the names fill all 20 characters.
      {"abcdefghijklmnop.q",
       {{"abcdefghijklmnoB.plt", "abcdefghijklmnoC.plt", "abcdefghijklmnoD.dat", "abcdefghijklmnoE.dat"}}},
      // Over 20 characters: cut to 20 first, so the full stop at 21 no longer counts.
      {"abc.defghijklmnopqrs.t",
       {{"abB.pltghijklmnopqrs", "abC.pltghijklmnopqrs", "abD.datghijklmnopqrs", "abE.datghijklmnopqrs"}}},
      {"abcdefghijklmn.datXYZW",
       {{"abcdefghijklmB.pltXY", "abcdefghijklmC.pltXY", "abcdefghijklmD.datXY", "abcdefghijklmE.datXY"}}},
      // Refused: no full stop, full stop first, full stop after position 17, empty.
      {"caseB", std::nullopt},
      {".dat", std::nullopt},
      {"abcdefghijklmnopq.r", std::nullopt},
      {"abcdefghijklmnopqrstu.dat", std::nullopt},
      {"", std::nullopt},
      {"                    ", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<kovral::FileNames> names = kovral::derive_file_names(pad(c.typed, 20).substr(0, 20));
    std::optional<kovral::FileNames> from_raw = kovral::derive_file_names(c.typed);
    if (!c.names) {
      EXPECT_FALSE(names.has_value()) << c.typed;
      EXPECT_FALSE(from_raw.has_value()) << c.typed;
      continue;
    }
    ASSERT_TRUE(names.has_value()) << c.typed;
    ASSERT_TRUE(from_raw.has_value()) << c.typed;
    const auto& expected = *c.names;
    for (const kovral::FileNames& n : {*names, *from_raw}) {
      const kovral::FileName* forms[] = {&n.b, &n.c, &n.d, &n.e};
      for (std::size_t i = 0; i < 4; ++i) {
        // The padded form for the reports, the name as typed for the opening.
        EXPECT_EQ(forms[i]->padded(), pad(expected[i], 20)) << c.typed;
        EXPECT_EQ(forms[i]->path(), expected[i]) << c.typed;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The dialogue of the built program

// Console lines as the program writes them: one blank before each, CR LF after.
std::string console(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += " " + line + "\r\n";
  return out;
}

const std::string kBanner =
    console({"Programm KOVRAL", "Quereinstieg ueber Datei \"D\" ja/nein?", "Fuer ja 1, fuer nein 0 eingeben!"});
const std::string kCylinder = console({"Zylinderkoordinaten ja/nein?", "Fuer ja 1, fuer nein 0 eingeben!"});
const std::string kAskB = console({"Datei \"B\" angeben!"});
const std::string kAskD = console({"Datei \"D\" angeben!"});
const std::string kLayout =
    console({"Format der \"B\"-Datei angeben!", "0 fuer quadrilaterale Elemente   strukturiert",
             "1 fuer quadrilaterale Elemente unstrukturiert", "2 fuer trilaterale    Elemente unstrukturiert"});
const std::string kShortTime =
    console({"Bilanzgerechte Kurzzeitmittelung ja/nein?", "Fuer ja 1, fuer nein 0 eingeben!"});
const std::string kBPath = kBanner + kCylinder + kAskB + kLayout + kShortTime;
const std::string kDPath = kBanner + kCylinder + kAskD;
const std::string kRefused = console({"Der letzte Punkt des Dateinamens muss an Stelle 2 bis 17 stehen!"});
const std::string kWaitLine = kovral_test::kWait + "\r\n";

// The line on standard error for a name read shorter than it was typed, with
// each reason it gives.
const char* const kEndedBySeparator =
    "a blank, comma or slash ends a name; put a path of at most 20 characters in apostrophes, as in 'sub/caseB.plt'";
const char* const kCutToLength = "the name was cut to 20 characters";
const char* const kCutAndRestDropped = "the name was cut to 20 characters, and the text after it was dropped";
const char* const kRestDropped = "the text after the name was dropped";
std::string shortened_name_note(const std::string& name_read, const char* why) {
  return "kovral: file name read as \"" + name_read + "\": " + why + "\r\n";
}

// The first line of the message of a fatal failure of the console input
// (unit 5); the second names the line.
const std::string kSyntaxError = "kovral: syntax error in free-format input (59), unit 5, console input\r\n";
const std::string kConversionError = "kovral: input conversion error (64), unit 5, console input\r\n";
const std::string kEndOfInput = "kovral: end of file (24), unit 5, console input\r\n";

// The message of an input file that is not there.
std::string not_found(const std::string& name) {
  return "kovral: input file not found (29), unit 8, file " + name + "\r\n";
}

// A B file of layout 2 without the short-time columns: three nodes, one
// triangle in the plane x = 0, flow along +x through it.
const std::string kHeading1 = pad("Dreieck in der Ebene x = 0", 40);
const std::string kHeading2 = pad("Durchstroemung in x-Richtung", 40);

std::string triangle_bfile(const std::string& heading1 = kHeading1, const std::string& heading2 = kHeading2) {
  kovral_test::GasFields gas;
  gas.CPPOL[0] = "1.0040000E+03";
  const kovral_test::Node flow{0, 0, 0, 100, 0, 0, 1.0e5f, 300};
  kovral_test::Node second = flow, third = flow;
  second.y = 1;
  third.z = 1;
  return kovral_test::triangle_bfile({flow, second, third}, {{1, 2, 3}}, false, gas, heading1, heading2);
}

const std::string kBFileEcho =
    console({"TEXTM1: " + kHeading1, "TEXTM2: " + kHeading2}) + " NKNOT,NTRIA:            3           1\r\n";

class Dialogue : public ::testing::Test {
 protected:
  RunResult run(const std::string& answers) { return kovral_test::run_program_in(dir_.path(), answers); }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void put(const std::string& name, const std::string& bytes) { write_bytes(dir_ / name, bytes); }
  std::string get(const std::string& name) const { return read_bytes(dir_ / name); }

  // Lines after the dialogue and the B file echo up to the wait: n "HD"
  // lines (n at least 1), then one "HS" line.
  static void expect_iteration_lines(const std::string& middle) {
    std::vector<std::string> lines = kovral_test::crlf_lines(middle);
    ASSERT_GE(lines.size(), 2u) << middle;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 4), " HD ") << lines[i];
    EXPECT_EQ(lines.back().substr(0, 4), " HS ") << lines.back();
  }

  RunFolder dir_;
};

// An answer outside its values stops the run at once with the question's
// stop text, exit status 1, and no file.
TEST_F(Dialogue, AnswerOutsideItsValuesStopsWithTheQuestionsName) {
  struct Case {
    const char* answers;
    std::string out;
    const char* stop;
    std::string note = "";  // on standard error before the stop text
  };
  const Case cases[] = {
      {"2\n", kBanner, "IQUE"},
      {"-1\n", kBanner, "IQUE"},
      {"\n\n2\n", kBanner, "IQUE"},  // empty lines are passed over
      {"  \t \n2 0\n", kBanner, "IQUE"},
      {"2\r\n", kBanner, "IQUE"},
      {"/\n", kBanner, "IQUE"},  // no value: outside the values
      {",\n", kBanner, "IQUE"},
      {"0\n2\n", kBanner + kCylinder, "IZYL"},
      {"1\n/\n", kBanner + kCylinder, "IZYL"},
      // "1 0": IQUE is 1 and the 0 is dropped; IZYL comes from the next line.
      {"1 0\n2\n", kBanner + kCylinder, "IZYL"},
      {"0\n0\ncaseB.plt\n3\n", kBanner + kCylinder + kAskB + kLayout, "ITYP"},
      // The rest of the name's line is dropped as well.
      {"0\n0\ncaseB.plt 1\n3\n1\n", kBanner + kCylinder + kAskB + kLayout, "ITYP",
       shortened_name_note("caseB.plt", kEndedBySeparator)},
      {"0\n0\ncaseB.plt\n,\n", kBanner + kCylinder + kAskB + kLayout, "ITYP"},
      {"0\n0\ncaseB.plt\n2\n2\n", kBPath, "IKZM"},
      {"0 1\n0\ncaseB.plt\n2 1\n-1\n", kBPath, "IKZM"},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.answers);
    EXPECT_EQ(r.out, c.out) << c.answers;
    EXPECT_EQ(r.err, c.note + c.stop + "\r\n") << c.answers;
    EXPECT_EQ(r.status, 1) << c.answers;
    EXPECT_TRUE(files().empty()) << c.answers;
  }
}

// A name whose last full stop is not at a position from 2 to 17, or that
// holds a control byte, is refused right after it is read, before any
// further question, and no file is made. A NUL would cut every derived name
// short, so that the outputs could be written over the input file.
TEST_F(Dialogue, RefusedNameStopsBeforeTheNextQuestion) {
  const std::string input_file = triangle_bfile();
  put("in", input_file);
  put("noname", input_file);
  const std::string control = console({"Der Dateiname darf keine Steuerzeichen enthalten!"});
  struct Case {
    std::string answers;
    std::string out;
    std::string note = "";  // on standard error before the stop text
  };
  // The answers with their NUL bytes.
  auto bytes = []<std::size_t n>(const char(&text)[n]) { return std::string(text, n - 1); };
  const Case cases[] = {
      {"0\n0\nnoname\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"0\n0\n.dat\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"0\n0\nabcdefghijklmnopq.r\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"0\n0\nabcdefghijklmnopqrst.dat\n2\n0\n", kBanner + kCylinder + kAskB + kRefused,
       shortened_name_note("abcdefghijklmnopqrst", kCutToLength)},
      {"0\n0\n/\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"0\n0\n,\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"0\n0\n''\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      // A null value or a slash before any value is no name, and no name is
      // noted as read: the line's text after it is dropped without a note.
      {"0\n0\n, caseB.plt\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"0\n0\n1*, caseB.plt\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"0\n0\n1* caseB.plt\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"0\n0\n/ caseB.plt\n2\n0\n", kBanner + kCylinder + kAskB + kRefused},
      {"1\n0\nnoname\n", kBanner + kCylinder + kAskD + kRefused},
      {bytes("0\n0\nin\0xB.plt\n2\n0\n\n"), kBanner + kCylinder + kAskB + control},
      {bytes("1\n0\nin\0xD.dat\n\n"), kBanner + kCylinder + kAskD + control},
      {"0\n0\nx\033[31mB.plt\n2\n0\n\n", kBanner + kCylinder + kAskB + control},
      {"0\n0\ncase\rB.plt\n2\n0\n\n", kBanner + kCylinder + kAskB + control},
      {"0\n0\n'case\tB.plt'\n2\n0\n\n", kBanner + kCylinder + kAskB + control},
      {"0\n0\ncase\177B.plt\n2\n0\n\n", kBanner + kCylinder + kAskB + control},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.answers);
    EXPECT_EQ(r.out, c.out) << c.answers;
    EXPECT_EQ(r.err, c.note + "DATEI\r\n") << c.answers;
    EXPECT_EQ(r.status, 1) << c.answers;
    EXPECT_EQ(files(), (std::vector<std::string>{"in", "noname"})) << c.answers;
    EXPECT_EQ(get("in"), input_file) << c.answers;
    EXPECT_EQ(get("noname"), input_file) << c.answers;
  }
  // Past the 20 characters that are kept, a control byte is cut off with the
  // rest of the name.
  put("abcdefghijklmnoB.plt", input_file);
  RunResult kept = run(bytes("0\n0\nabcdefghijklmnoB.plt\0x\n2\n0\n\n"));
  EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
}

// An answer that is no integer (59), an integer beyond 32 bits (64) and a
// console input that ends before an answer (24) end the run with a message
// on standard error and the failure number as exit status.
TEST_F(Dialogue, MalformedAnswerOrEndOfInputIsAFatalFailure) {
  struct Case {
    const char* answers;
    std::string out;
    int number;
    std::string err;
  };
  const Case cases[] = {
      {"x\n", kBanner, 59, kSyntaxError + "  line 1, value \"x\"\r\n"},
      {"0\n\n1.5\n", kBanner + kCylinder, 59, kSyntaxError + "  line 3, value \"1.5\"\r\n"},
      {"0\n0\ncaseB.plt\n2.\n", kBanner + kCylinder + kAskB + kLayout, 59, kSyntaxError + "  line 4, value \"2.\"\r\n"},
      {"0\n0\ncaseB.plt\n2\n1E0\n", kBPath, 59, kSyntaxError + "  line 5, value \"1E0\"\r\n"},
      {"99999999999\n", kBanner, 64, kConversionError + "  line 1, value \"99999999999\"\r\n"},
      {"0\n-2147483649\n", kBanner + kCylinder, 64, kConversionError + "  line 2, value \"-2147483649\"\r\n"},
      {"", kBanner, 24, kEndOfInput + "  no line to read\r\n"},
      {"\n\n", kBanner, 24, kEndOfInput + "  after line 2\r\n"},
      {"0\n", kBanner + kCylinder, 24, kEndOfInput + "  after line 1\r\n"},
      {"0\n0\n", kBanner + kCylinder + kAskB, 24, kEndOfInput + "  after line 2\r\n"},
      {"0\n0\n\n  \n", kBanner + kCylinder + kAskB, 24, kEndOfInput + "  after line 4\r\n"},
      {"0\n0\ncaseB.plt\n", kBanner + kCylinder + kAskB + kLayout, 24, kEndOfInput + "  after line 3\r\n"},
      {"0\n0\ncaseB.plt\n2\n", kBPath, 24, kEndOfInput + "  after line 4\r\n"},
      {"1\n1\n", kDPath, 24, kEndOfInput + "  after line 2\r\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.answers);
    EXPECT_EQ(r.out, c.out) << c.answers;
    EXPECT_EQ(r.status, c.number) << c.answers;
    EXPECT_EQ(r.err, c.err) << c.answers;
    EXPECT_TRUE(files().empty()) << c.answers;
  }
}

// The file opened for input is the derived B or D file name, never the typed
// text; a missing one is failure 29 naming unit 8 and the file.
TEST_F(Dialogue, OpensTheDerivedInputFileName) {
  struct Case {
    const char* answers;
    std::string out;
    const char* opened;
    std::string note = "";  // on standard error before the failure message
  };
  auto expect_missing = [this](const Case& c) {
    RunResult r = run(c.answers);
    EXPECT_EQ(r.out, c.out) << c.answers;
    EXPECT_EQ(r.status, 29) << c.answers;
    EXPECT_EQ(r.err, c.note + not_found(c.opened)) << c.answers;
  };
  const std::string typed_file = "not to be read\r\n";

  put("caseD.dat", typed_file);
  const Case b_path[] = {
      {"0\n0\ncaseD.dat\n2\n0\n", kBPath, "caseB.plt"},
      {"0\n0\nabc.defghijklmnopqrs.t\n2\n0\n", kBPath, "abB.pltghijklmnopqrs",
       shortened_name_note("abc.defghijklmnopqrs", kCutToLength)},
      {"0\n0\n'my case.dat'\n2\n0\n", kBPath, "my casB.plt"},
      {"0\n1\n\"run 7.txt\", 5\n1\n1\n", kBPath, "run B.plt", shortened_name_note("run 7.txt", kRestDropped)},
      {"1\n0\n  run7.txt/\n", kDPath, "runD.dat"},
  };
  for (const Case& c : b_path) {
    expect_missing(c);
    EXPECT_EQ(files(), std::vector<std::string>{"caseD.dat"}) << c.answers;
    EXPECT_EQ(get("caseD.dat"), typed_file);
  }

  std::filesystem::remove(dir_ / "caseD.dat");
  put("caseX.txt", typed_file);
  const Case d_path[] = {
      {"1\n0\ncaseX.txt\n", kDPath, "caseD.dat"},
      {"1\n1\ncaseB.plt\n", kDPath, "caseD.dat"},
  };
  for (const Case& c : d_path) {
    expect_missing(c);
    EXPECT_EQ(files(), std::vector<std::string>{"caseX.txt"}) << c.answers;
  }
}

// No control byte of a heading, a typed name or a file's text reaches the
// terminal: C0 and C1 controls of ISO 8859-1 are shown as '?' on standard
// output and standard error (an escape sequence would set the terminal's
// title and colours), while the D and E files keep the headings byte for
// byte. Letters above 159 stay as they are.
TEST_F(Dialogue, ControlBytesNeverReachTheConsole) {
  const std::string heading1 =
      pad("\033]0;Titel\007\033[31mrot \x9b"
          "31m \xE4",
          40);
  const std::string heading2 = pad("zweite \x85\x9c\x7f Zeile", 40);
  put("caseB.plt", triangle_bfile(heading1, heading2));
  RunResult r = run("0\n0\ncaseB.plt\n2\n0\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string echo =
      console({"TEXTM1: " + pad("?]0;Titel??[31mrot ?31m \xE4", 40), "TEXTM2: " + pad("zweite ??? Zeile", 40)});
  EXPECT_EQ(r.out.substr(kBPath.size(), echo.size()), echo);
  for (const std::string& report : {get("caseD.dat"), get("caseE.dat")}) {
    EXPECT_NE(report.find(heading1), std::string::npos) << report;
    EXPECT_NE(report.find(heading2), std::string::npos) << report;
  }

  // A typed name and a value of a file, in failure messages.
  RunResult missing =
      run("0\n0\nx\x9b[31m\x85"
          "B.plt\n2\n0\n\n");
  EXPECT_EQ(missing.status, 29);
  EXPECT_EQ(missing.err, "kovral: input file not found (29), unit 8, file x?[31m?B.plt\r\n");
  std::string bad_value = triangle_bfile();
  bad_value.insert(bad_value.rfind('3') + 1, "\x9b\x1b[2J");
  put("caseB.plt", bad_value);
  RunResult malformed = run("0\n0\ncaseB.plt\n2\n0\n\n");
  EXPECT_EQ(malformed.status, 59);
  const std::vector<std::string> err = kovral_test::crlf_lines(malformed.err);
  ASSERT_EQ(err.size(), 2u) << malformed.err;
  EXPECT_EQ(err[1].substr(err[1].find('"')), "\"3??[2J\"");

  // A typed name in the note on a shortened name.
  RunResult noted = run("0\n0\nx\x9b\x85/caseB.plt\n2\n0\n\n");
  EXPECT_EQ(noted.err.substr(0, 33), "kovral: file name read as \"x??\": ") << noted.err;
}

// A typed name with bytes from 128 to 159 is taken: on a system whose names
// are UTF-8 such bytes are part of letters (0xC3 0x9C is a capital U with
// umlaut), and they cut or change no name the system opens. Only the console
// shows them as '?'.
TEST_F(Dialogue, NameWithHighBytesIsTaken) {
  const std::string stem = "\xC3\x9C\xE4";
  put(stem + "B.plt", triangle_bfile());
  RunResult r = run("0\n0\n" + stem + "B.plt\n2\n0\n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files(), (std::vector<std::string>{stem + "B.plt", stem + "D.dat", stem + "E.dat"}));
}

// A name read shorter than it was typed (a blank, comma or slash ended it,
// it was cut to 20 characters, or text after a quoted name was dropped) is
// named in one line on standard error before anything else goes there, with
// the reason that applies; the console output, the exit status and the rest
// of standard error are those of the name read typed alone.
TEST_F(Dialogue, ShortenedNameIsNotedOnStandardErrorOnly) {
  put("caseB.plt", triangle_bfile());
  put("a\"bB.plt", triangle_bfile());
  struct Case {
    const char* typed;
    const char* alone;  // the name read, typed so that nothing is dropped
    const char* why;
    const char* shown = nullptr;  // how the note shows the name, when not as read
  };
  const Case cases[] = {
      {"sub.d/caseB.plt", "sub.d", kEndedBySeparator},        // suB.plt, not found
      {"examples/caseB.plt", "examples", kEndedBySeparator},  // no full stop: refused
      {"caseB.plt 1", "caseB.plt", kEndedBySeparator},        // a whole run
      {"caseB.plt,x", "caseB.plt", kEndedBySeparator},
      {"  caseB.plt\tx", "caseB.plt", kEndedBySeparator},
      {"caseB.plt/ x", "caseB.plt", kEndedBySeparator},
      // A quoted name is read whole; only the text after it is dropped.
      {"'caseB.plt' x", "caseB.plt", kRestDropped},
      {"'caseB.plt' ! comment", "caseB.plt", kRestDropped},
      {"'sub.d/caseB.plt' extra", "'sub.d/caseB.plt'", kRestDropped},
      {"\"caseB.plt\"x", "caseB.plt", kRestDropped},
      {"abcdefghijklmnopqrstuvw.plt", "abcdefghijklmnopqrst", kCutToLength},
      {"3*abcdefghijklmnopqrstu.dat", "abcdefghijklmnopqrst", kCutToLength},
      {"'abcdefghijklmnopqrs/caseB.plt'", "'abcdefghijklmnopqrs/'", kCutToLength},
      {"abcdefghijklmnopqrstuvw.plt 1", "abcdefghijklmnopqrst", kCutAndRestDropped},
      // A quotation mark in the name is shown doubled, as it is typed in a
      // quoted name: it cannot be taken for the end of the name.
      {"'a\"bB.plt' x", "'a\"bB.plt'", kRestDropped, "a\"\"bB.plt"},
      {"a\"bB.plt 1", "a\"bB.plt", kEndedBySeparator, "a\"\"bB.plt"},
  };
  for (const Case& c : cases) {
    const RunResult alone = run(std::string("0\n0\n") + c.alone + "\n2\n0\n\n");
    const RunResult r = run(std::string("0\n0\n") + c.typed + "\n2\n0\n\n");
    std::string name_read = c.alone;
    if (name_read.front() == '\'') name_read = name_read.substr(1, name_read.size() - 2);
    EXPECT_EQ(r.err, shortened_name_note(c.shown != nullptr ? c.shown : name_read, c.why) + alone.err) << c.typed;
    EXPECT_EQ(r.out, alone.out) << c.typed;
    EXPECT_EQ(r.status, alone.status) << c.typed;
  }
  // Names read whole: nothing on standard error.
  put("abcdefghijklmnoB.plt", triangle_bfile());
  for (const char* typed :
       {"caseB.plt", "  caseB.plt/", "caseB.plt , ", "'caseB.plt' ,", "2*caseB.plt", "\"abcdefghijklmnoB.plt\""}) {
    const RunResult r = run(std::string("0\n0\n") + typed + "\n2\n0\n\n");
    EXPECT_EQ(r.status, 0) << typed << r.err;
    EXPECT_EQ(r.err, "") << typed;
  }
}

// A whole run from a B file and then from the D file that it wrote: the
// dialogue, the echo of the B file, the iteration lines and the final wait.
TEST_F(Dialogue, WholeRunsOfBothPathsEndAfterTheFinalWait) {
  put("caseB.plt", triangle_bfile());

  // The final wait takes any one line, an empty one included.
  for (const char* last_line : {"\n", "x y / 'z\n"}) {
    RunResult r = run(std::string("0\n0\ncaseB.plt\n2\n0\n") + last_line);
    ASSERT_EQ(r.out.substr(0, kBPath.size() + kBFileEcho.size()), kBPath + kBFileEcho) << r.out;
    ASSERT_GE(r.out.size(), kBPath.size() + kBFileEcho.size() + kWaitLine.size());
    EXPECT_EQ(r.out.substr(r.out.size() - kWaitLine.size()), kWaitLine);
    expect_iteration_lines(r.out.substr(kBPath.size() + kBFileEcho.size(),
                                        r.out.size() - kBPath.size() - kBFileEcho.size() - kWaitLine.size()));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0) << last_line;
    EXPECT_EQ(files(), (std::vector<std::string>{"caseB.plt", "caseD.dat", "caseE.dat"}));
    EXPECT_EQ(get("caseB.plt"), triangle_bfile());
  }
  const std::string d_file = get("caseD.dat");
  ASSERT_FALSE(d_file.empty());
  EXPECT_EQ(d_file.substr(d_file.size() - 2), "\r\n");

  // From the D file: the typed name caseB.plt leads to caseD.dat, and only
  // the E file is written.
  std::filesystem::remove(dir_ / "caseE.dat");
  RunResult r = run("1\n0\ncaseB.plt\n\n");
  ASSERT_EQ(r.out.substr(0, kDPath.size()), kDPath) << r.out;
  ASSERT_GE(r.out.size(), kDPath.size() + kWaitLine.size());
  EXPECT_EQ(r.out.substr(r.out.size() - kWaitLine.size()), kWaitLine);
  expect_iteration_lines(r.out.substr(kDPath.size(), r.out.size() - kDPath.size() - kWaitLine.size()));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"caseB.plt", "caseD.dat", "caseE.dat"}));
  EXPECT_EQ(get("caseD.dat"), d_file);
}

// A console input that ends at the final wait is an end-of-file failure;
// the files written before it are complete.
TEST_F(Dialogue, EndOfInputAtTheFinalWait) {
  put("caseB.plt", triangle_bfile());
  RunResult complete = run("0\n0\ncaseB.plt\n2\n0\n\n");
  ASSERT_EQ(complete.status, 0) << complete.err;
  const std::string d_file = get("caseD.dat"), e_file = get("caseE.dat");

  RunResult r = run("0\n0\ncaseB.plt\n2\n0\n");
  EXPECT_EQ(r.out, complete.out);
  EXPECT_EQ(r.status, 24);
  EXPECT_EQ(r.err, kEndOfInput + "  after line 5\r\n");
  EXPECT_EQ(get("caseD.dat"), d_file);
  EXPECT_EQ(get("caseE.dat"), e_file);
  EXPECT_EQ(e_file.substr(e_file.size() - 2), "\r\n");
}

}  // namespace
