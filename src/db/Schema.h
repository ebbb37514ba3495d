#pragma once

namespace db {

// The SQL script that creates every table and index of an empty database.
const char* schemaScript();

} // namespace db
