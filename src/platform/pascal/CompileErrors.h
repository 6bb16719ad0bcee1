// The texts of the compile errors (lexer, parser, type checks) in one place, so that the same
// fault reads the same wherever it is found and new checks reuse a text instead of rewording it.
// Placeholders are filled with QStringView::arg.
#pragma once

#include <QStringView>

namespace kelvat::pascal::msg {

// Holds the compiler's messages as constant views of string literals, which last as long as the
// program, so they can be passed on without copying. Messages with a placeholder are templates:
// calling arg builds a new string and leaves the constant as it was. Those without one go to the
// failing call unchanged. The number and order of the placeholders are a contract with the
// callers, so changing a text's placeholders means changing the calls that fill it.
inline constexpr QStringView ConstantExpressionExpected = u"Constant expression expected";
inline constexpr QStringView ExpressionHasNoValue = u"Expression has no value";
inline constexpr QStringView RangeInArrayConstructor = u"Ranges are not allowed in an array constructor";
inline constexpr QStringView ElementCountDiffers = u"Number of elements differs from declaration";
// Variant is written into the text, so the one placeholder takes the other type.
inline constexpr QStringView IncompatibleWithVariant = u"Incompatible types: 'Variant' and '%1'";
// Coerce fills in the target type first and then the source, while MakeBinary gives the left
// operand's type and then the right's.
inline constexpr QStringView IncompatibleTypes = u"Incompatible types: '%1' and '%2'";
inline constexpr QStringView VariableRequired = u"Variable required";
inline constexpr QStringView ReadOnlyProperty = u"Cannot assign to a read-only property";
inline constexpr QStringView OrdinalTypeExpected = u"Ordinal type expected";
inline constexpr QStringView SetExpected = u"Set expected";
inline constexpr QStringView ClassTypeExpected = u"Class type expected";
inline constexpr QStringView NumberExpected = u"Number expected";
inline constexpr QStringView UndeclaredIdentifier = u"Undeclared identifier: '%1'";
inline constexpr QStringView VariableOrRoutineExpected = u"Variable or routine expected";
// The placeholder has no quotes because the parser fills it with a description of the token rather
// than with its bare text.
inline constexpr QStringView ExpressionExpected = u"Expression expected but %1 found";
inline constexpr QStringView OperatorNotApplicable = u"Operator not applicable to this operand type";
// Raised when an operator tree grows deeper than 2000 levels, which a long unparenthesized chain
// can reach as well.
inline constexpr QStringView ExpressionTooComplex = u"Expression too complex";
inline constexpr QStringView IdentifierExpected = u"Identifier expected but %1 found";
// Applies to arrays with declared bounds: with array[1..3], a constant index of 4 is refused while
// compiling. Dynamic arrays have no bounds to compare with at that point.
inline constexpr QStringView ConstantIndexOutOfRange = u"Constant index out of range";
inline constexpr QStringView ArrayTypeRequired = u"Array type required";
inline constexpr QStringView StructuredTypeRequired = u"Record, object or class type required";
// Used where an exact count is needed: Create of an exception class takes one argument and
// CreateFmt two. Ordinary calls say whether there were too many or too few.
inline constexpr QStringView WrongNumberOfParameters = u"Wrong number of parameters";
inline constexpr QStringView TooManyActualParameters = u"Too many actual parameters";
inline constexpr QStringView NotEnoughActualParameters = u"Not enough actual parameters";
// In spite of the wording, MakeCall also lets through differing types of the same kind, apart from
// records, enumerations and arrays that are not assignable.
inline constexpr QStringView VarParameterTypeDiffers = u"Types of actual and formal var parameters must be identical";
inline constexpr QStringView TextAfterExpression = u"Unexpected %1 after the expression";
inline constexpr QStringView CannotWriteSet = u"Cannot write a set";
inline constexpr QStringView OrdinalTypeRequired = u"Ordinal type required";
inline constexpr QStringView StringOrDynamicArrayRequired = u"String or dynamic array required";
inline constexpr QStringView ExitValueOutsideFunction = u"Exit with a value outside a function";
inline constexpr QStringView OutsideLoop = u"%1 outside a loop";
inline constexpr QStringView SetRequired = u"Set required";
inline constexpr QStringView StringVariableRequired = u"String variable required";
inline constexpr QStringView StatementExpected = u"Statement expected";
inline constexpr QStringView StringOrArrayRequired = u"String or array required";
inline constexpr QStringView OrdinalTypeOrArrayRequired = u"Ordinal type or array required";
inline constexpr QStringView NumberRequired = u"Number required";
inline constexpr QStringView NotInExpression = u"'%1' cannot be used in an expression";
inline constexpr QStringView ExpectedButFound = u"'%1' expected but %2 found";
inline constexpr QStringView IdentifierRedeclared = u"Identifier redeclared: '%1'";
// Given when no candidate accepts the arguments. The placeholder is the routine's name, since
// there is no single declaration to blame.
inline constexpr QStringView NoOverloadFits =
    u"There is no overloaded version of '%1' that can be called with these arguments";
inline constexpr QStringView BeginExpected = u"'BEGIN' expected but %1 found";
inline constexpr QStringView UnsatisfiedForwardDeclaration = u"Unsatisfied forward declaration: '%1'";
inline constexpr QStringView CannotOpenUnit = u"Cannot open unit '%1'";
inline constexpr QStringView TextAfterUnit = u"Unexpected text after the end of the unit";
inline constexpr QStringView StringConstantExpected = u"String constant expected";
inline constexpr QStringView RecordConstant = u"Record constants are not supported";
inline constexpr QStringView DotDotExpected = u"'..' expected";
inline constexpr QStringView InvalidArrayBounds = u"Invalid array bounds";
inline constexpr QStringView DuplicateField = u"Duplicate field '%1'";
inline constexpr QStringView SetTooLarge = u"Sets of more than 256 elements are not supported";
inline constexpr QStringView TypeExpected = u"Type expected";
inline constexpr QStringView DeclarationDiffers = u"Declaration of '%1' differs from previous declaration";
inline constexpr QStringView ExpectedButEof = u"'%1' expected but end of file found";
inline constexpr QStringView OrdinalLoopVariable = u"Ordinal type required for the loop variable";
inline constexpr QStringView ExceptionClassExpected = u"Exception class expected: '%1'";
inline constexpr QStringView RecordOrObjectExpected = u"Record or object expected";
inline constexpr QStringView ExceptionObjectExpected = u"Exception object expected";
inline constexpr QStringView ClassHasNoDefaultProperty = u"Class has no default property";
inline constexpr QStringView BracketExpected = u"'[' expected";
inline constexpr QStringView WrongNumberOfIndexes = u"Wrong number of indexes";
// Concerns nesting of the source, unlike ExpressionTooComplex, which concerns the depth of the
// finished operator tree.
inline constexpr QStringView ProgramNestedTooDeeply = u"Program nested too deeply";
inline constexpr QStringView UnterminatedComment = u"Unterminated comment";
inline constexpr QStringView CannotOpenIncludeFile = u"Cannot open include file '%1'";
inline constexpr QStringView IncludeCycle = u"Include cycle through '%1'";
inline constexpr QStringView IncludesNestedTooDeeply = u"Includes nested too deeply";
inline constexpr QStringView InvalidNumber = u"Invalid number";
inline constexpr QStringView UnterminatedString = u"Unterminated string";
inline constexpr QStringView InvalidCharacterCode = u"Invalid character code";
inline constexpr QStringView UnexpectedCharacter = u"Unexpected character '%1'";

}  // namespace kelvat::pascal::msg
