// The selection tests' database fixture, shared by these tests.
#include "select/fixture.cpp"
