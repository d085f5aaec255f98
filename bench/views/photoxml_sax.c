/* A streaming libxml2 parse of one XML file that looks at every element and every piece of text,
 * keeping nothing: the reference beside our PHOTO.XML reader, linked with libxml2 alone.
 * Usage: bench_photoxml_sax <file>; exits with 0 when the file parsed and had an element. */
#include "photoxml_sax.h"

#include <libxml/parser.h>

#include <string.h>

struct count {
    long elements;
    long chars;
};

static void start(void* ctx, const xmlChar* name, const xmlChar** attributes) {
    (void)name;
    (void)attributes;
    ++((struct count*)ctx)->elements;
}

static void text(void* ctx, const xmlChar* chars, int len) {
    (void)chars;
    ((struct count*)ctx)->chars += len;
}

int sax_parse(const char* path) {
    xmlSAXHandler h;
    memset(&h, 0, sizeof h);
    h.startElement = start;
    h.characters = text;
    struct count c = {0, 0};
    return xmlSAXUserParseFile(&h, &c, path) == 0 && c.elements > 0;
}

#ifdef PHOTOXML_SAX_MAIN
int main(int argc, char** argv) {
    return argc == 2 && sax_parse(argv[1]) ? 0 : 1;
}
#endif
