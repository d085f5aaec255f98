// The libxml2 functions the delivery's checks call, taken from the library on the first check
// (plat::LazyLibrary): a program start neither maps libxml2 nor resolves its symbols.
#pragma once

#include <QString>

#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>

namespace t4 {

struct XmlLibrary {
    decltype(&xmlInitParser) initParser = nullptr;
    decltype(&xmlReadMemory) readMemory = nullptr;
    decltype(&xmlFreeDoc) freeDoc = nullptr;
    decltype(&xmlGetIntSubset) getIntSubset = nullptr;
    decltype(&xmlGetLineNo) getLineNo = nullptr;
    decltype(&xmlParserInputBufferCreateMem) parserInputBufferCreateMem = nullptr;
    decltype(&xmlIOParseDTD) ioParseDTD = nullptr;
    decltype(&xmlFreeDtd) freeDtd = nullptr;
    decltype(&xmlNewValidCtxt) newValidCtxt = nullptr;
    decltype(&xmlValidateDtd) validateDtd = nullptr;
    decltype(&xmlFreeValidCtxt) freeValidCtxt = nullptr;
    decltype(&xmlSetStructuredErrorFunc) setStructuredErrorFunc = nullptr;
    decltype(&xmlSetGenericErrorFunc) setGenericErrorFunc = nullptr;
    decltype(&xmlHashScan) hashScan = nullptr;
};

// The table, opening libxml2 and initialising its parser on the first call; null when the
// library or one of its functions is missing.
const XmlLibrary* xml_library();

// The refusal when xml_library() is null, naming the library.
QString xml_library_missing();

}  // namespace t4
