// Writes an .NDX with the xbase64 library, as an independent writer for the interoperability
// tests: xbase64_ndx [--unique] FILE.DBF FILE.NDX EXPRESSION (--unique: the header says
// unique, and the keys must be); or reads one, printing the record number of each entry in
// index order: xbase64_ndx --dump FILE.DBF FILE.NDX, or whether its header says unique
// ("unique" or "not unique"): xbase64_ndx --header FILE.DBF FILE.NDX. Compiled by the tests against
// -lxbase64 (not part of the build). The library reads 4-byte numbers into 8-byte longs on
// 64-bit machines; the two readers below replace its own so that it sees the right values.
#include <xbase64/xbase64.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

xbLong xbXBase::GetLong(const char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

xbULong xbXBase::GetULong(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

static int dump(const char* dbfPath, const char* ndxPath, bool header) {
  xbXBase x;
  xbDbf dbf(&x);
  if (int rc = dbf.OpenDatabase(dbfPath)) {
    std::fprintf(stderr, "open %s: %d\n", dbfPath, rc);
    return 1;
  }
  xbNdx ndx(&dbf);
  if (int rc = ndx.OpenIndex(ndxPath)) {
    std::fprintf(stderr, "open %s: %d\n", ndxPath, rc);
    return 1;
  }
  if (header) std::printf("%s\n", ndx.UniqueIndex() ? "unique" : "not unique");
  for (int rc = ndx.GetFirstKey(); !header && rc == XB_NO_ERROR; rc = ndx.GetNextKey())
    std::printf("%lu\n", static_cast<unsigned long>(ndx.GetCurDbfRec()));
  ndx.CloseIndex();
  dbf.CloseDatabase();
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--dump") == 0) return dump(argv[2], argv[3], false);
  if (argc == 4 && std::strcmp(argv[1], "--header") == 0) return dump(argv[2], argv[3], true);
  const bool unique = argc == 5 && std::strcmp(argv[1], "--unique") == 0;
  if (unique) ++argv;
  if (argc != (unique ? 5 : 4)) {
    std::fprintf(stderr,
                 "usage: xbase64_ndx [--unique] FILE.DBF FILE.NDX EXPRESSION | --dump|--header "
                 "FILE.DBF FILE.NDX\n");
    return 2;
  }
  xbXBase x;
  xbDbf dbf(&x);
  if (int rc = dbf.OpenDatabase(argv[1])) {
    std::fprintf(stderr, "open %s: %d\n", argv[1], rc);
    return 1;
  }
  xbNdx ndx(&dbf);
  if (int rc = ndx.CreateIndex(argv[2], argv[3], unique ? XB_UNIQUE : XB_NOT_UNIQUE, 1)) {
    std::fprintf(stderr, "create %s: %d\n", argv[2], rc);
    return 1;
  }
  if (int rc = ndx.ReIndex()) {
    std::fprintf(stderr, "reindex: %d\n", rc);
    return 1;
  }
  ndx.CloseIndex();
  dbf.CloseDatabase();
  return 0;
}
