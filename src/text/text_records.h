// The text records of the program: the free-format line, the line written by
// a record layout (A, Aw, I5, E15.7), the line read by a record layout (TRn,
// Aw, I5, E15.0) and the free-format read of values over one or more lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/line_source.h"
#include "text/number_forms.h"

namespace kovral {

// A free-format line: one leading blank, then the items one after the other;
// a text that follows a number gets one blank before it.
class FreeLine {
 public:
  FreeLine() : record_(" ") {}
  FreeLine& text(std::string_view value);
  FreeLine& integer(std::int32_t value);
  FreeLine& real(float value);
  const std::string& record() const { return record_; }

 private:
  std::string record_;
  bool after_number_ = false;
};

// Fields of a written record layout, appended to a record.
inline void put_text(std::string& record, std::string_view text) { record.append(text); }
// Aw: a text in exactly w columns (right-aligned when shorter, cut when longer).
void put_text_width(std::string& record, std::string_view text, int width);
inline void put_i5(std::string& record, std::int32_t value) { append_int(record, value, 5); }
inline void put_e15_7(std::string& record, float value) { append_e15_7(record, value); }

// One line taken apart by a record layout. Columns beyond the end of the line
// read as blanks.
class RecordCursor {
 public:
  // Reads the next line of the source by a record layout.
  explicit RecordCursor(LineSource& source) : source_(source), line_(source.next_line(ReadKind::record_layout)) {}
  void skip(int columns) { position_ += static_cast<std::size_t>(columns); }  // TRn
  std::string text(int width);                                                // Aw
  std::int32_t i5();                                                          // I5
  float e15_0();                                                              // E15.0
  // E15.0 that also reads the forms the program writes for values that are
  // not finite ("NaN", "Infinity", "-Infinity"): the fields of a report that
  // the program reads back.
  float e15_0_or_non_finite();

 private:
  std::string field(int width, std::size_t& first_column);
  float real_field(NonFinite non_finite);
  [[noreturn]] void fail(std::size_t first_column, int width, std::string_view text) const;

  const LineSource& source_;
  std::string_view line_;
  std::size_t position_ = 0;
};

// One variable of a free-format read.
struct FreeItem {
  enum class Kind { integer, real, text };
  Kind kind;
  void* target;
  int text_length = 0;    // for a text: its fixed length
  bool assigned = false;  // set when the read gave the variable a value

  static FreeItem of(std::int32_t& value) { return {Kind::integer, &value}; }
  static FreeItem of(float& value) { return {Kind::real, &value}; }
  static FreeItem of_text(std::string& value, int length) { return {Kind::text, &value, length}; }
};

// A free-format read into the items, starting at the next line of the source:
// values separated by blanks, tabs, commas or line ends; r*c repeats, r* and
// empty comma fields are null values; a slash ends the read; the rest of the
// last line is dropped. With no items it takes exactly one line. Gives
// whether the dropped rest held more than separators: values left unread.
bool read_free(LineSource& source, std::span<FreeItem> items);

// What a free-format read of one text dropped of its line: the value was
// longer than the text's length and cut to it, or more than separators
// followed the value on the line where the read ended. `quoted`: the value
// was a text in apostrophes or quotation marks, which no blank, comma or
// slash ends.
struct TextRead {
  bool cut = false;
  bool rest_dropped = false;
  bool quoted = false;
};

// The free-format read of one text item (a typed file name), telling what
// of the typed line it dropped.
TextRead read_free_text(LineSource& source, FreeItem& item);

// The free-format read with no items: one line, whatever it holds.
inline void skip_line(LineSource& source) { source.next_line(ReadKind::free_format); }

}  // namespace kovral
