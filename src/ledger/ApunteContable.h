#pragma once
// The posting pairs of a miscellaneous entry, as the entry engine posts
// them: the lines of an Extra record, read from the registry's slot 5 in
// order "EXTRA". The slot keeps that order and stands after the entry's
// lines; whoever shares it takes its own position again.

#include <string>
#include <vector>

// One posting: the account as its read property gives it (cut to the
// account length) and the signed amount, debit positive, credit negative.
struct APUNTECONTABLE {
  std::string cuenta;
  double importe = 0;
  bool operator==(const APUNTECONTABLE&) const = default;
};

// The lines whose EXTRA is `numeroExtra`, in the order they were appended:
// IMPORTE negated when DH is "H"; any other DH is a debit. Empty when the
// entry has no lines. Error when slot 5 cannot open.
std::vector<APUNTECONTABLE> apuntesExtra(double numeroExtra);
// The same for the current record of slot 7.
std::vector<APUNTECONTABLE> apuntesExtra();
