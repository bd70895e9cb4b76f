#include "text/text_records.h"

#include <algorithm>
#include <array>

namespace kovral {

FreeLine& FreeLine::text(std::string_view value) {
  if (after_number_) record_.push_back(' ');
  record_.append(value);
  after_number_ = false;
  return *this;
}

FreeLine& FreeLine::integer(std::int32_t value) {
  append_int(record_, value, 12);
  after_number_ = true;
  return *this;
}

FreeLine& FreeLine::real(float value) {
  append_free_real(record_, value);
  after_number_ = true;
  return *this;
}

void put_text_width(std::string& record, std::string_view text, int width) {
  std::size_t w = static_cast<std::size_t>(width);
  if (text.size() >= w) {
    record.append(text.substr(0, w));
  } else {
    record.append(w - text.size(), ' ');
    record.append(text);
  }
}

std::string RecordCursor::field(int width, std::size_t& first_column) {
  first_column = position_ + 1;
  std::string value(static_cast<std::size_t>(width), ' ');
  if (position_ < line_.size()) {
    std::string_view part = line_.substr(position_, static_cast<std::size_t>(width));
    std::copy(part.begin(), part.end(), value.begin());
  }
  position_ += static_cast<std::size_t>(width);
  return value;
}

void RecordCursor::fail(std::size_t first_column, int width, std::string_view text) const {
  // The field's characters without the blanks around them.
  std::size_t first = text.find_first_not_of(' ');
  text =
      first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  source_.fail(Failure::conversion, "line " + std::to_string(source_.line_number()) + ", columns " +
                                        std::to_string(first_column) + "-" + std::to_string(first_column + width - 1) +
                                        ": " + quoted_excerpt(text));
}

std::string RecordCursor::text(int width) {
  std::size_t first;
  return field(width, first);
}

namespace {
std::string without_blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}
}  // namespace

std::int32_t RecordCursor::i5() {
  std::size_t first;
  std::string raw = field(5, first);
  std::string digits = without_blanks(raw);
  if (digits.empty()) return 0;
  IntConversion converted = convert_integer(digits);
  if (converted.status != NumberStatus::ok) fail(first, 5, raw);
  return converted.value;
}

float RecordCursor::e15_0() { return real_field(NonFinite::refused); }

float RecordCursor::e15_0_or_non_finite() { return real_field(NonFinite::accepted); }

float RecordCursor::real_field(NonFinite non_finite) {
  std::size_t first;
  std::string raw = field(15, first);
  RealConversion converted = convert_field_real(without_blanks(raw), non_finite);
  if (converted.status != NumberStatus::ok) fail(first, 15, raw);
  return converted.value;
}

namespace {

// The character classes of a free-format read, as one table: reading a
// value tests every character of a large B file against them.
enum CharClass : unsigned char { kOther = 0, kBlank = 1, kSeparator = 2 };

constexpr std::array<unsigned char, 256> kCharClasses = [] {
  std::array<unsigned char, 256> classes{};
  classes[' '] = classes['\t'] = kBlank | kSeparator;
  classes[','] = classes['/'] = kSeparator;
  return classes;
}();

bool is_blank(char c) { return (kCharClasses[static_cast<unsigned char>(c)] & kBlank) != 0; }
bool ends_value(char c) { return (kCharClasses[static_cast<unsigned char>(c)] & kSeparator) != 0; }

// Whether a rest of a line holds more than separators: a value the read
// left unread, or another text.
bool more_than_separators(std::string_view rest) {
  return std::any_of(rest.begin(), rest.end(), [](char c) { return !ends_value(c); });
}

// The free-format read of one record list: a cursor over the current line
// that fetches further lines when it runs out of values.
class FreeReader {
 public:
  // Reads from `line`, the line just taken from the source, on.
  FreeReader(LineSource& source, std::span<FreeItem> items, std::string_view line)
      : source_(source), items_(items), line_(line) {}

  void run() {
    while (next_ < items_.size()) {
      if (!skip_to_value()) return;  // a slash ended the read
      char c = line_[pos_];
      if (c == ',') {
        ++pos_;
        if (after_value_) {
          after_value_ = false;  // the comma separates the value before it
        } else {
          ++next_;  // a null value: the variable keeps its value
        }
        continue;
      }
      take_value();
    }
  }

  // Whether the read took a text longer than its variable.
  bool text_cut() const { return text_cut_; }
  // Whether more than separators follow, on the line where the read ended.
  bool rest_dropped() const { return more_than_separators(line_.substr(pos_)); }
  // Whether the last value taken was a text in apostrophes or quotation marks.
  bool last_quoted() const { return last_quoted_; }

 private:
  // Passes over blanks and line ends; false when a slash ends the read.
  bool skip_to_value() {
    for (;;) {
      while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
      if (pos_ < line_.size()) break;
      line_ = source_.next_line(ReadKind::free_format);
      pos_ = 0;
    }
    if (line_[pos_] == '/') {
      next_ = items_.size();
      return false;
    }
    return true;
  }

  std::string_view plain_token() {
    std::size_t start = pos_;
    while (pos_ < line_.size() && !ends_value(line_[pos_])) ++pos_;
    return line_.substr(start, pos_ - start);
  }

  // A text in apostrophes or quotation marks; a doubled delimiter stands for
  // one. The text ends at its closing delimiter or at the end of the line.
  std::string quoted_text() {
    char delimiter = line_[pos_++];
    std::string text;
    while (pos_ < line_.size()) {
      char c = line_[pos_++];
      if (c == delimiter) {
        if (pos_ < line_.size() && line_[pos_] == delimiter) {
          text.push_back(delimiter);
          ++pos_;
          continue;
        }
        break;
      }
      text.push_back(c);
    }
    return text;
  }

  // Repeat count of an r*c or r* value, or 0 when the value has none.
  std::size_t repeat_count() {
    std::size_t star = pos_;
    while (star < line_.size() && line_[star] >= '0' && line_[star] <= '9') ++star;
    if (star == pos_ || star >= line_.size() || line_[star] != '*') return 0;
    std::string_view count_text = line_.substr(pos_, star - pos_);
    IntConversion count = convert_integer(count_text);
    if (count.status != NumberStatus::ok || count.value < 1) fail_syntax(line_.substr(pos_, star + 1 - pos_));
    pos_ = star + 1;
    return static_cast<std::size_t>(count.value);
  }

  void take_value() {
    std::size_t repeat = repeat_count();
    after_value_ = true;
    if (repeat > 0 && (pos_ >= line_.size() || ends_value(line_[pos_]))) {
      next_ += std::min(repeat, items_.size() - next_);  // r*: r null values
      return;
    }
    std::size_t copies = std::max<std::size_t>(repeat, 1);
    // The value is taken once and given to each of its copies by that
    // variable's own type.
    const bool quoted = line_[pos_] == '\'' || line_[pos_] == '"';
    last_quoted_ = quoted;
    std::string quoted_value;
    std::string_view token;
    if (quoted) {
      quoted_value = quoted_text();
    } else {
      token = plain_token();
    }
    for (std::size_t k = 0; k < copies && next_ < items_.size(); ++k) {
      FreeItem& item = items_[next_++];
      if (item.kind == FreeItem::Kind::text) {
        assign_text(item, quoted ? quoted_value : std::string(token));
      } else if (quoted) {
        fail_syntax(quoted_value);  // a quoted text is no number
      } else {
        assign_number(item, token);
      }
    }
  }

  void assign_text(FreeItem& item, const std::string& text) {
    text_cut_ = text_cut_ || text.size() > static_cast<std::size_t>(item.text_length);
    auto& target = *static_cast<std::string*>(item.target);
    target = text.substr(0, static_cast<std::size_t>(item.text_length));
    target.resize(static_cast<std::size_t>(item.text_length), ' ');
    item.assigned = true;
  }

  void assign_number(FreeItem& item, std::string_view token) {
    if (item.kind == FreeItem::Kind::integer) {
      IntConversion converted = convert_integer(token);
      if (converted.status == NumberStatus::malformed) fail_syntax(token);
      if (converted.status == NumberStatus::out_of_range) fail(Failure::conversion, token);
      *static_cast<std::int32_t*>(item.target) = converted.value;
    } else {
      RealConversion converted = convert_free_real(token);
      if (converted.status == NumberStatus::malformed) fail_syntax(token);
      if (converted.status == NumberStatus::out_of_range) fail(Failure::conversion, token);
      *static_cast<float*>(item.target) = converted.value;
    }
    item.assigned = true;
  }

  [[noreturn]] void fail_syntax(std::string_view token) { fail(Failure::free_format_syntax, token); }

  [[noreturn]] void fail(Failure failure, std::string_view token) {
    source_.fail(failure, "line " + std::to_string(source_.line_number()) + ", value " + quoted_excerpt(token));
  }

  LineSource& source_;
  std::span<FreeItem> items_;
  std::string_view line_;
  std::size_t pos_ = 0;
  std::size_t next_ = 0;
  bool after_value_ = false;
  bool text_cut_ = false;
  bool last_quoted_ = false;
};

// One numeric value of a plain record from p on, by the same scans as the
// full read: the first character after it, or nullptr where the value is no
// number of the item's kind or cannot be stored (the full read then fails).
const char* plain_value(const char* p, const char* end, FreeItem::Kind kind, float& real, std::int32_t& integer) {
  if (kind == FreeItem::Kind::integer) {
    bool in_range = false;
    p = scan_integer(p, end, integer, in_range);
    return in_range ? p : nullptr;
  }
  NumberStatus status = NumberStatus::malformed;
  p = read_real(p, end, ExponentForms::letter, real, status);
  return status == NumberStatus::ok ? p : nullptr;
}

// Gives a numeric item its value, the real or the integer by its kind.
void store(FreeItem& item, float real, std::int32_t integer) {
  if (item.kind == FreeItem::Kind::real) {
    *static_cast<float*>(item.target) = real;
  } else {
    *static_cast<std::int32_t*>(item.target) = integer;
  }
  item.assigned = true;
}

// The common record of a B file: every item a number, all on this one line,
// each value between blanks. Its values are scanned and converted as the full
// read converts a token (a value here ends at a blank, so it is the token the
// full read would take). Gives the values and true, and in `values_left`
// whether more than separators follow them; or changes nothing and gives
// false, and the full read takes the line: so the fast path cannot differ
// from it. It made the node and element records of the largest B file about
// three times as fast to read.
bool read_plain_record(std::string_view line, std::span<FreeItem> items, bool& values_left) {
  constexpr std::size_t kMost = 16;
  if (items.size() > kMost) return false;
  float reals[kMost];
  std::int32_t integers[kMost];
  const char* p = line.data();
  const char* const end = p + line.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    while (p < end && is_blank(*p)) ++p;
    if (p == end || items[i].kind == FreeItem::Kind::text) return false;
    p = plain_value(p, end, items[i].kind, reals[i], integers[i]);
    // The value must end where a plain value ends.
    if (p == nullptr || (p < end && !is_blank(*p))) return false;
  }
  for (std::size_t i = 0; i < items.size(); ++i) store(items[i], reals[i], integers[i]);
  values_left = p != end && more_than_separators(std::string_view(p, static_cast<std::size_t>(end - p)));
  return true;
}

}  // namespace

bool read_free(LineSource& source, std::span<FreeItem> items) {
  if (items.empty()) {
    skip_line(source);
    return false;
  }
  const std::string_view line = source.next_line(ReadKind::free_format);
  bool values_left = false;
  if (read_plain_record(line, items, values_left)) return values_left;
  FreeReader reader(source, items, line);
  reader.run();
  return reader.rest_dropped();
}

TextRead read_free_text(LineSource& source, FreeItem& item) {
  FreeReader reader(source, std::span<FreeItem>(&item, 1), source.next_line(ReadKind::free_format));
  reader.run();
  return {reader.text_cut(), reader.rest_dropped(), item.assigned && reader.last_quoted()};
}

}  // namespace kovral
