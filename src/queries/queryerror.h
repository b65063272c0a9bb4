#pragma once

#include "store/storeerror.h"

namespace qelvar {

// A query that cannot be run as asked (an unknown query name, a condition the
// query has no field for, a trace without its place). Nothing was read; the
// message is for the clerk.
class QueryError : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace qelvar
