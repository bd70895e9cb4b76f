#include "averaging/dialogue.h"

#include <algorithm>

#include "averaging/text_records.h"

namespace kovral {
namespace {

void say(Console& console, const char* text) { console.output.line(FreeLine().text(text).record()); }

// One answer: the first integer on the next line that holds a value. An
// answer outside the accepted values, or one that gives no value at all (a
// lone slash or comma), stops the run with the question's name.
std::int32_t ask(Console& console, const char* name, std::int32_t highest) {
  std::int32_t answer = 0;
  FreeItem item = FreeItem::of(answer);
  read_free(console.input, std::span<FreeItem>(&item, 1));
  if (!item.assigned || answer < 0 || answer > highest) stop_with_text(console, name);
  return answer;
}

void ask_yes_no_line(Console& console) { say(console, "Fuer ja 1, fuer nein 0 eingeben!"); }

// The typed name, then the four derived names; a name that gives none is
// refused at once.
void ask_file_name(RunState& state) {
  std::string typed(kNameLength, ' ');
  FreeItem item = FreeItem::of_text(typed, kNameLength);
  read_free(state.console.input, std::span<FreeItem>(&item, 1));
  if (!item.assigned) typed.assign(kNameLength, ' ');
  // A control byte (a NUL above all) would cut or change the name the
  // system opens, so that the derived names could lead to the input file.
  if (std::any_of(typed.begin(), typed.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
      })) {
    say(state.console, "Der Dateiname darf keine Steuerzeichen enthalten!");
    stop_with_text(state.console, "DATEI");
  }
  std::optional<FileNames> names = derive_file_names(typed);
  if (!names) {
    say(state.console, "Der letzte Punkt des Dateinamens muss an Stelle 2 bis 17 stehen!");
    stop_with_text(state.console, "DATEI");
  }
  state.names = *names;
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
  return FileNames{with("B.plt"), with("C.plt"), with("D.dat"), with("E.dat")};
}

std::string trimmed_name(const std::string& name) {
  std::size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void run_dialogue(RunState& state) {
  Console& console = state.console;
  Answers& answers = state.answers;
  say(console, "Programm KOVRAL");
  say(console, "Quereinstieg ueber Datei \"D\" ja/nein?");
  ask_yes_no_line(console);
  answers.IQUE = ask(console, "IQUE", 1);
  say(console, "Zylinderkoordinaten ja/nein?");
  ask_yes_no_line(console);
  answers.IZYL = ask(console, "IZYL", 1);
  if (answers.IQUE == 1) {
    say(console, "Datei \"D\" angeben!");
    ask_file_name(state);
    return;
  }
  say(console, "Datei \"B\" angeben!");
  ask_file_name(state);
  say(console, "Format der \"B\"-Datei angeben!");
  say(console, "0 fuer quadrilaterale Elemente   strukturiert");
  say(console, "1 fuer quadrilaterale Elemente unstrukturiert");
  say(console, "2 fuer trilaterale    Elemente unstrukturiert");
  answers.ITYP = ask(console, "ITYP", 2);
  say(console, "Bilanzgerechte Kurzzeitmittelung ja/nein?");
  ask_yes_no_line(console);
  answers.IKZM = ask(console, "IKZM", 1);
}

void final_wait(Console& console) {
  say(console, "Zum Beenden Taste druecken!");
  skip_line(console.input);
}

void wait_and_stop(Console& console) {
  final_wait(console);
  throw RunStopped{};
}

void stop_with_message(Console& console, const std::string& record) {
  console.output.line(record);
  wait_and_stop(console);
}

void stop_at_once(Console& console, const std::string& record) {
  console.output.line(record);
  throw RunStopped{};
}

void stop_with_text(Console& console, const std::string& stop_text) {
  console.output.error_line(stop_text);
  throw RunStopped{};
}

}  // namespace kovral
