// Data repair: every node's photo list is rebuilt from the photo records' node indexes.
#pragma once

namespace t4 {

struct LedgerServices;
struct LedgerState;

// datasyuufuku_entity: records pointing past the tree or holding no photo become unfiled.
void datasyuufuku_entity(LedgerState& st, const LedgerServices& svc);

}  // namespace t4
