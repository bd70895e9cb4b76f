#include "app/dialogue.h"

#include <algorithm>
#include <string_view>

#include "app/run_messages.h"
#include "files/headings.h"
#include "text/failures.h"
#include "text/text_records.h"

namespace kovral {
namespace {

void say(Console& console, const char* text) { console.output.line(FreeLine().text(text).record()); }

// One answer: the first integer on the next line that holds a value. An
// answer outside 0..highest, or one that gives no value at all (a lone
// slash or comma), stops the run with the question's name.
std::int32_t ask(Console& console, const char* name, std::int32_t highest) {
  std::int32_t answer = 0;
  FreeItem item = FreeItem::of(answer);
  read_free(console.input, std::span<FreeItem>(&item, 1));
  if (!item.assigned || answer < 0 || answer > highest) throw RunStop::with_text(name);
  return answer;
}

bool ask_yes_no(Console& console, const char* name) {
  say(console, "Fuer ja 1, fuer nein 0 eingeben!");
  return ask(console, name, 1) == 1;
}

Layout ask_layout(Console& console) {
  say(console, "Format der \"B\"-Datei angeben!");
  say(console, "0 fuer quadrilaterale Elemente   strukturiert");
  say(console, "1 fuer quadrilaterale Elemente unstrukturiert");
  say(console, "2 fuer trilaterale    Elemente unstrukturiert");
  const Layout layouts[] = {Layout::structured_grid, Layout::quadrilaterals, Layout::triangles};
  return layouts[ask(console, "ITYP", 2)];
}

bool has_control_byte(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
}

// The name read as it would be typed in quotation marks: a quotation mark in
// it doubled, so that none looks like the end of the name; control bytes
// shown as '?'.
std::string quoted_name(const std::string& name) {
  std::string shown = "\"";
  for (char c : printable(name)) {
    shown.push_back(c);
    if (c == '"') shown.push_back('"');
  }
  return shown + "\"";
}

// Why the name read is shorter than the typed line, or nullptr when nothing
// of the line was dropped.
const char* shortening(TextRead read) {
  if (read.cut)
    return read.rest_dropped ? "the name was cut to 20 characters, and the text after it was dropped"
                             : "the name was cut to 20 characters";
  if (!read.rest_dropped) return nullptr;
  if (read.quoted) return "the text after the name was dropped";
  return "a blank, comma or slash ends a name; put a path of at most 20 characters in apostrophes, as in "
         "'sub/caseB.plt'";
}

// One line on standard error, where the console output has no room for it,
// when the name read is shorter than what was typed: the part taken and
// why. A null value is no name and gets none.
void note_shortened_name(Console& console, const FileName& name, bool assigned, TextRead read) {
  const char* why = shortening(read);
  if (!assigned || why == nullptr) return;
  console.output.error_line("kovral: file name read as " + quoted_name(name.path()) + ": " + why);
}

// The typed name, then the four derived names; a name that gives none is
// refused at once.
FileNames ask_file_name(Console& console) {
  std::string typed(kNameLength, ' ');
  FreeItem item = FreeItem::of_text(typed, kNameLength);
  const TextRead read = read_free_text(console.input, item);
  if (!item.assigned) typed.assign(kNameLength, ' ');
  // A control byte (a NUL above all) would cut or change the name the
  // system opens, so that the derived names could lead to the input file.
  if (has_control_byte(typed))
    throw RunStop::with_text("DATEI", {FreeLine().text("Der Dateiname darf keine Steuerzeichen enthalten!").record()});
  note_shortened_name(console, FileName(typed), item.assigned, read);
  std::optional<FileNames> names = derive_file_names(typed);
  if (!names)
    throw RunStop::with_text(
        "DATEI", {FreeLine().text("Der letzte Punkt des Dateinamens muss an Stelle 2 bis 17 stehen!").record()});
  return *names;
}

}  // namespace

std::optional<FileNames> derive_file_names(const std::string& typed) {
  std::string name = typed.substr(0, kNameLength);
  name.resize(kNameLength, ' ');
  std::size_t dot = name.rfind('.');
  // Position K (from 1) must lie from 2 to 17: room for one character before
  // the full stop and three after it.
  if (dot == std::string::npos || dot < 1 || dot > 16) return std::nullopt;
  auto with = [&](const char* replacement) {
    std::string derived = name;
    derived.replace(dot - 1, 5, replacement);
    return derived;
  };
  return FileNames{FileName(with("B.plt")), FileName(with("C.plt")), FileName(with("D.dat")), FileName(with("E.dat"))};
}

DialogueResult run_dialogue(Console& console) {
  DialogueResult result;
  Answers& answers = result.answers;
  say(console, "Programm KOVRAL");
  say(console, "Quereinstieg ueber Datei \"D\" ja/nein?");
  answers.start_from_dfile = ask_yes_no(console, "IQUE");
  say(console, "Zylinderkoordinaten ja/nein?");
  answers.cylindrical = ask_yes_no(console, "IZYL");
  if (answers.start_from_dfile) {
    say(console, "Datei \"D\" angeben!");
    result.names = ask_file_name(console);
    return result;
  }
  say(console, "Datei \"B\" angeben!");
  result.names = ask_file_name(console);
  answers.layout = ask_layout(console);
  say(console, "Bilanzgerechte Kurzzeitmittelung ja/nein?");
  answers.short_time = ask_yes_no(console, "IKZM");
  return result;
}

void final_wait(Console& console) {
  say(console, "Zum Beenden Taste druecken!");
  skip_line(console.input);
}

}  // namespace kovral
