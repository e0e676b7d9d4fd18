#pragma once
// The texts of the function keys F1 to F8 of the terminals: the Name of the
// function codes 1 to 8 in McDef (a key without text has no row).

#include <QString>
#include <array>
#include <optional>

constexpr int kFunctionKeyCount = 8;
// By key, F1 first; none where the code has no row.
using FunctionKeyRows = std::array<std::optional<QString>, kFunctionKeyCount>;

FunctionKeyRows ReadFunctionKeyTexts();

// Stores the texts in one transaction, McDef created before it: a text is
// written into its code's rows or appended as a new row; an empty text
// deletes its code's rows where keepEmpty does not say otherwise. False
// when nothing was stored.
bool StoreFunctionKeyTexts(const std::array<QString, kFunctionKeyCount>& texts,
                           const std::array<bool, kFunctionKeyCount>& keepEmpty);
