/*
 * Turns a field's text into a 32-bit integer or a long double, or into nullopt when any part of
 * the text does not fit. Both parsers move one Cursor over leading blanks, a sign and digits, and
 * succeed only if it ends at the end of the text. Reals are merely taken apart here; the two
 * conversions of DecimalConversion.h compute the value.
 */
#include "NumberParsing.h"

#include "DecimalConversion.h"

namespace ortava {

namespace {

constexpr int kExponentStop = 500;  // no exponent digit is taken once this is reached

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a text from left to right; every step either takes bytes or leaves the position.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return position_ == text_.size(); }
  // The '\0' given past the end can also be a real byte of the text, so only AtEnd tells the two
  // apart.
  char Peek(std::size_t ahead = 0) const {
    return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
  }
  // Does no bounds check: callers skip only bytes that they have already seen.
  void Skip(std::size_t count = 1) { position_ += count; }
  void SkipBlanks() {
    while (!AtEnd() && text_[position_] == ' ') ++position_;
  }
  // Takes "+" or "-" if present; true for "-".
  bool TakeSign() {
    const char c = Peek();
    if (AtEnd() || (c != '+' && c != '-')) return false;
    Skip();
    return c == '-';
  }
  std::string_view TakeDigits() {
    const std::size_t begin = position_;
    while (!AtEnd() && IsDigit(text_[position_])) ++position_;
    return text_.substr(begin, position_ - begin);
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// "$", "x", "X", "0x" or "0X"; takes it and answers true if one is next.
bool TakeHexPrefix(Cursor& cursor) {
  if (cursor.AtEnd()) return false;
  const char c = cursor.Peek();
  if (c == '$' || c == 'x' || c == 'X') {
    cursor.Skip();
    return true;
  }
  if (c == '0' && (cursor.Peek(1) == 'x' || cursor.Peek(1) == 'X')) {
    cursor.Skip(2);
    return true;
  }
  return false;
}

std::optional<std::int32_t> ParseHexadecimal(Cursor& cursor, bool negative) {
  if (cursor.AtEnd()) return std::nullopt;
  std::uint64_t value = 0;
  for (; !cursor.AtEnd(); cursor.Skip()) {
    const int digit = HexDigitValue(cursor.Peek());
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    // Tested after each digit, so the 64-bit value cannot overflow however long the text is;
    // leading zeros are free.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  // A 32-bit pattern; "-" negates it in two's complement.
  std::uint32_t pattern = static_cast<std::uint32_t>(value);
  // "-$1" becomes 0xFFFFFFFF and so -1, the same result as "$FFFFFFFF" without a sign.
  if (negative) pattern = 0u - pattern;
  return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> ParseDecimal(Cursor& cursor, bool negative) {
  const std::string_view digits = cursor.TakeDigits();
  if (digits.empty() || !cursor.AtEnd()) return std::nullopt;
  constexpr std::int64_t kLargestMagnitude = 2147483648;  // of -2147483648
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    magnitude = magnitude * 10 + (c - '0');
    // 2147483648 must pass here because "-2147483648" is valid; without the sign, the INT32_MAX
    // test below refuses it.
    if (magnitude > kLargestMagnitude) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  Cursor cursor(text);
  cursor.SkipBlanks();
  const bool negative = cursor.TakeSign();
  if (TakeHexPrefix(cursor)) return ParseHexadecimal(cursor, negative);
  return ParseDecimal(cursor, negative);
}

std::optional<long double> ParseRealNumber(std::string_view text) {
  Cursor cursor(text);
  detail::WrittenDecimal decimal;
  cursor.SkipBlanks();
  decimal.negative = cursor.TakeSign();
  decimal.integerDigits = cursor.TakeDigits();
  bool hasPoint = false;
  if (!cursor.AtEnd() && cursor.Peek() == '.') {
    hasPoint = true;
    cursor.Skip();
    decimal.fractionDigits = cursor.TakeDigits();
  }
  // A point without digits is enough: "." reads as zero and ".5" as 0.5, but "e5" is refused.
  if (decimal.integerDigits.empty() && !hasPoint) return std::nullopt;
  if (!cursor.AtEnd() && (cursor.Peek() == 'e' || cursor.Peek() == 'E')) {
    cursor.Skip();
    const bool negativeExponent = cursor.TakeSign();
    std::int32_t exponent = 0;
    // The stop is tested before each digit, so the exponent cannot exceed 4999 (499, then a 9).
    // "e5000" stops at 500 with a "0" left over. With no digits the exponent stays 0, so "1e"
    // reads as 1.
    while (exponent < kExponentStop && !cursor.AtEnd() && IsDigit(cursor.Peek())) {
      exponent = exponent * 10 + (cursor.Peek() - '0');
      cursor.Skip();
    }
    decimal.exponent = negativeExponent ? -exponent : exponent;
  }
  cursor.SkipBlanks();
  if (!cursor.AtEnd()) return std::nullopt;  // also a digit left over at the exponent stop
  // Exact scaling handles up to 19 significant digits with a power of ten within 27 either way:
  // "1.50" is 15 / 10. Anything else goes to the slower library route, whose nullopt means
  // overflow, as for "1e4999".
  if (auto exact = detail::ConvertByExactScaling(decimal)) return exact;
  return detail::ConvertByLibrary(decimal);
}

}  // namespace ortava
