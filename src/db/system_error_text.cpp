// Error code -> phrase, in code page 866.
#include "db/system_error_text.h"

#include <cerrno>
#include <string_view>

#include "text/cp866_literal.h"

namespace {

struct ErrorPhrase {
    int error;
    std::string_view phrase;
};

constexpr ErrorPhrase ErrorPhrases[] = {
    {ENOENT, "нет такого файла"_cp866},
    {ENOTDIR, "неверный путь"_cp866},
    {EACCES, "нет прав доступа"_cp866},
    {EPERM, "нет прав доступа"_cp866},
    {EROFS, "файловая система только для чтения"_cp866},
    {ENOSPC, "нет места на диске"_cp866},
    {EDQUOT, "превышена дисковая квота"_cp866},
    {EFBIG, "превышен предельный размер файла"_cp866},
    {EIO, "ошибка ввода-вывода"_cp866},
    {EISDIR, "это папка"_cp866},
    // Not a regular file (a device, a pipe): the merge refuses it with this code.
    {EINVAL, "не обычный файл"_cp866},
    {ENAMETOOLONG, "слишком длинное имя"_cp866},
    {ELOOP, "слишком много символических ссылок"_cp866},
    // A name the system's encoding cannot write: the merge refuses it with this code.
    {EILSEQ, "имя нельзя записать в кодировке системы"_cp866},
    {ENOMEM, "недостаточно памяти"_cp866},
    {EMFILE, "слишком много открытых файлов"_cp866},
    {ENFILE, "слишком много открытых файлов"_cp866},
};

constexpr std::string_view otherError = "ошибка "_cp866;

}  // namespace

std::string systemErrorPhrase(int error) {
    for (const ErrorPhrase& entry : ErrorPhrases) {
        if (entry.error == error) return std::string(entry.phrase);
    }
    return std::string(otherError) + std::to_string(error);
}
