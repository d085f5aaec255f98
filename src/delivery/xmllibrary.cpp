/*
 * Fills one table of libxml2 function pointers on the first call and gives that same table, or
 * null, to later callers.
 */
#include "delivery/xmllibrary.h"

#include "platform/lazylibrary.h"

namespace t4 {

const XmlLibrary* xml_library() {
    // The static runs its initialiser once, so a failed load is remembered as null and not tried
    // again.
    static const XmlLibrary* const table = []() -> const XmlLibrary* {
        static plat::LazyLibrary lib(TESSEL_LIBXML2_SONAME);
        static XmlLibrary t;
        bool ok = true;
        // lib.take stands before ok, so a name is still looked up after an earlier one failed.
        const auto take = [&](auto& fn, const char* name) { ok = lib.take(fn, name) && ok; };
        take(t.initParser, "xmlInitParser");
        take(t.readMemory, "xmlReadMemory");
        take(t.freeDoc, "xmlFreeDoc");
        take(t.getIntSubset, "xmlGetIntSubset");
        take(t.getLineNo, "xmlGetLineNo");
        take(t.parserInputBufferCreateMem, "xmlParserInputBufferCreateMem");
        take(t.ioParseDTD, "xmlIOParseDTD");
        take(t.freeDtd, "xmlFreeDtd");
        take(t.newValidCtxt, "xmlNewValidCtxt");
        take(t.validateDtd, "xmlValidateDtd");
        take(t.freeValidCtxt, "xmlFreeValidCtxt");
        take(t.setStructuredErrorFunc, "xmlSetStructuredErrorFunc");
        take(t.setGenericErrorFunc, "xmlSetGenericErrorFunc");
        take(t.hashScan, "xmlHashScan");
        if (!ok) return nullptr;
        // Runs before the table is handed out, so no caller can parse with an uninitialised
        // library.
        t.initParser();
        return &t;
    }();
    return table;
}

QString xml_library_missing() {
    return QStringLiteral("XMLの検査機能（%1）を読み込めません。").arg(QLatin1String(TESSEL_LIBXML2_SONAME));
}

}  // namespace t4
