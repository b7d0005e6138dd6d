/* The interface of a badge-decoding library: the library a site installs to turn what its
 * badge readers read into consumer codes (terminal parameter IDCRIPTOCONS "1").
 *
 * The module loads the library named by the setting CONSUMIDOR_DECODIFICADOR_CRACHA with
 * dlopen the first time a badge is to be decoded, and keeps it loaded for the life of the
 * process. The library is plain C, so it can be written in any language that builds a shared
 * object with C linkage. It exports two functions:
 *
 *   int consumidor_badge_decoder_version(void);
 *       The interface version the library implements: CONSUMIDOR_BADGE_DECODER_VERSION.
 *       A library answering another version is not used.
 *
 *   int consumidor_decode_badge(const char *directory, const char *badge,
 *                               char *code, size_t capacity);
 *       Decodes one badge. directory is the till's data directory (terminal parameter
 *       DSDIRCAD), where the library may keep its tables; badge is the badge as read, UTF-8,
 *       NUL-terminated. On success the library writes the consumer code, NUL-terminated, into
 *       code (capacity bytes, at least CONSUMIDOR_BADGE_CODE_CAPACITY) and returns 1. It
 *       returns 0 when the badge cannot be decoded; the text "ERRO" written with 1 asks the
 *       module to look the badge up as read. The module calls it from one thread at a time.
 *
 * simulators/badge-decoder/ builds an example library of this interface.
 */
#ifndef CONSUMIDOR_BADGE_DECODER_H
#define CONSUMIDOR_BADGE_DECODER_H

#include <stddef.h>

#define CONSUMIDOR_BADGE_DECODER_VERSION 1
#define CONSUMIDOR_BADGE_CODE_CAPACITY 256

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*consumidor_badge_decoder_version_fn)(void);
typedef int (*consumidor_decode_badge_fn)(const char* directory, const char* badge, char* code,
                                          size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
