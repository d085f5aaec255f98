// The libxml2 SAX parse of the reference side, in-process and as bench_photoxml_sax.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the file parsed and had an element, else 0.
int sax_parse(const char* path);

#ifdef __cplusplus
}
#endif
