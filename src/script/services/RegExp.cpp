// TRegExp on PCRE2's 16-bit library. The input is searched in UTF mode that tolerates lone
// surrogates, so any QString can be matched as it is. Further matches follow the usual global-match
// rule: after an empty match the same place is tried once more for a non-empty match, and only then
// does the search move one character on.
#include "script/services/RegExp.h"

// Must stand before the include: pcre2.h reads it to map the plain pcre2_ names to the 16-bit
// functions. Lengths and offsets then count UTF-16 units, just as QString positions do, so no
// conversion is needed.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

// Owns the PCRE2 objects of one pattern. The pointers start as null and PCRE2's free functions
// accept null, so a half-built object can be destroyed too.
struct TRegExp::TCompiled {
  pcre2_code* Code = nullptr;
  pcre2_match_data* Data = nullptr;
  pcre2_match_context* Context = nullptr;
  uint32_t GroupCount = 0;
  int LastResult = 0;

  ~TCompiled() {
    pcre2_match_context_free(Context);
    pcre2_match_data_free(Data);
    pcre2_code_free(Code);
  }
};

namespace {

QString ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length > 0 ? length : 0);
}

// roNone and roCompiled add no flag. Example: roIgnoreCase is 1 and roMultiLine is 2, so options 2
// + 4 = 6 gives caseless and multiline matching.
uint32_t CompileFlags(TRegExOptions options) {
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  auto has = [&](TRegExOption option) { return (options & (1u << option)) != 0; };
  if (has(roIgnoreCase)) flags |= PCRE2_CASELESS;
  if (has(roMultiLine)) flags |= PCRE2_MULTILINE;
  if (has(roExplicitCapture)) flags |= PCRE2_NO_AUTO_CAPTURE;
  if (has(roSingleLine)) flags |= PCRE2_DOTALL;
  if (has(roIgnorePatternSpace)) flags |= PCRE2_EXTENDED;
  return flags;
}

}  // namespace

TRegExp::TRegExp(const QString& expression, TRegExOptions options)
    : FRegEx(std::make_unique<TCompiled>()), FExpression(expression) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  FRegEx->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.utf16()), PCRE2_SIZE(expression.size()),
                               CompileFlags(options), &error, &offset, nullptr);
  // FRegEx is already built here, so the throw still destroys it, with all three PCRE2 pointers
  // null.
  if (!FRegEx->Code)
    throw ERegularExpressionError(
        QStringLiteral("Error in regular expression at offset %1: %2").arg(offset).arg(ErrorText(error)));
  pcre2_pattern_info(FRegEx->Code, PCRE2_INFO_CAPTURECOUNT, &FRegEx->GroupCount);
  // Sized from the pattern, the match data has room for the whole match and each group, so a
  // successful match never returns 0 for lack of space.
  FRegEx->Data = pcre2_match_data_create_from_pattern(FRegEx->Code, nullptr);
  FRegEx->Context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(FRegEx->Context, RegExpMatchLimit);
  pcre2_set_depth_limit(FRegEx->Context, RegExpMatchLimit);
  pcre2_set_heap_limit(FRegEx->Context, RegExpHeapLimitKiB);
}

// Defined here because unique_ptr needs the complete TCompiled to delete it.
TRegExp::~TRegExp() = default;

bool TRegExp::Find(qsizetype start, bool notEmptyAtStart) {
  // Both flags are needed for the retry after an empty match: one refuses another empty match at
  // start, the other stops the search from moving past start.
  const uint32_t options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
  const int rc = pcre2_match(FRegEx->Code, reinterpret_cast<PCRE2_SPTR>(FSubject.utf16()), PCRE2_SIZE(FSubject.size()),
                             PCRE2_SIZE(start), options, FRegEx->Data, FRegEx->Context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  // Reaching a match, depth or heap limit ends here, as an error and not as "no match".
  if (rc < 0) throw ERegularExpressionError(QStringLiteral("Error in regular expression: %1").arg(ErrorText(rc)));
  FRegEx->LastResult = rc;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FRegEx->Data);
  FMatchStart = qsizetype(ovector[0]);
  // \K can set the start after the end; the search then goes on from the later of the two.
  FMatchEnd = qMax(qsizetype(ovector[1]), FMatchStart);
  return true;
}

void TRegExp::FillMatch() {
  FMatchList.Clear();
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FRegEx->Data);
  for (uint32_t group = 0; group <= FRegEx->GroupCount; ++group) {
    // LastResult is the highest set group plus one. For a|(b) on "a" it is 1 while GroupCount is
    // 1, so group 1 gets a null string and Match still has two entries.
    const bool set = int(group) < FRegEx->LastResult && ovector[2 * group] != PCRE2_UNSET;
    FMatchList.Add(
        set ? FSubject.mid(qsizetype(ovector[2 * group]), qsizetype(ovector[2 * group + 1] - ovector[2 * group]))
            : QString());
  }
}

bool TRegExp::Exec() {
  FHasMatch = false;
  FMatchList.Clear();
  // ExecNext goes on in this copy, so a new InputString has no effect until the next Exec.
  FSubject = FInputString;
  if (!Find(0, false)) {
    FSubject.clear();
    return false;
  }
  FHasMatch = true;
  FillMatch();
  return true;
}

bool TRegExp::ExecNext() {
  if (!FHasMatch) return false;
  const qsizetype previousStart = FMatchStart, previousEnd = FMatchEnd;
  qsizetype start = FMatchEnd;
  bool found = false;
  // Example: a* on "baa" first matches empty at 0. The retry at 0 fails on "b", the search from 1
  // finds "aa" (1 to 3), the next call finds the empty match at 3, and the one after stops at the
  // size check.
  if (previousStart == previousEnd) {
    if (start >= FSubject.size()) return false;
    found = Find(start, true);
    if (!found) {
      const bool pair = FSubject.at(start).isHighSurrogate() && start + 1 < FSubject.size() &&
                        FSubject.at(start + 1).isLowSurrogate();
      start += pair ? 2 : 1;
      found = Find(start, false);
    }
  } else {
    found = Find(start, false);
  }
  if (!found) {
    FMatchStart = previousStart;
    FMatchEnd = previousEnd;
    return false;
  }
  FillMatch();
  return true;
}
