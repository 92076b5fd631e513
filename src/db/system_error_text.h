// The causes of failed file operations in Russian, for the messages of the save and
// the merge: one code page 866 phrase per system error code.
#pragma once

#include <string>

// A short lower-case phrase such as "нет места на диске"; "ошибка N" for a code
// without a phrase of its own.
std::string systemErrorPhrase(int error);
