#pragma once
// One ODBC handle (environment, connection or statement), freed when it goes; a connection
// handle disconnects first. Plain types
// stand in for the ODBC ones here so that users of the adapter need not see the ODBC headers.

namespace consumidor::db {

// The ODBC handle types, with ODBC's own numbers.
enum class HandleKind : short { Environment = 1, Connection = 2, Statement = 3 };

class OdbcHandle {
public:
    // Allocates a handle under its parent (none for an environment); throws DataError with
    // the parent's diagnostics when the driver refuses.
    OdbcHandle(HandleKind kind, const OdbcHandle* parent);
    ~OdbcHandle();
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;

    HandleKind kind() const { return kind_; }
    short type() const { return static_cast<short>(kind_); }
    void* get() const { return handle_; }

private:
    void declareOdbc3();

    HandleKind kind_;
    void* handle_ = nullptr;
};

}  // namespace consumidor::db
