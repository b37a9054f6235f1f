#pragma once
// An amount of money in Spanish words ("Mil doscientos treinta y cuatro euros
// con cincuenta y seis céntimos"), in the currency with two decimals
// (GMONEDA2, with céntimos) or the one without (GMONEDA0, whole units). The
// wording is what stored documents hold, quirks included ("Un millón euros",
// "dieciseis" without accent). Whole parts up to 999999999 are named.

#include <string>

class CARDINAL {
 public:
  // The amount in words; "" for 0, for a negative amount and for a whole
  // part of 1000000000 or more, which the words cannot name.
  std::string CVALOR(double amount, bool lEuros);

  // The steps of CVALOR; they rely on MIRAGENERO having set the ending.
  std::string CBLOQUE(int n);                      // 1..999
  std::string CCENTENAS(int n);                    // the whole block, 100..999
  std::string CDECENAS(int n);                     // 10..99
  std::string CUNIDADES(int n, bool accented);     // 1..9, else ""
  // Hundreds end in "as" for a currency whose name (less one final "s")
  // ends in "a", else in "os"; case counts.
  void MIRAGENERO(bool lEuros);

 private:
  std::string terminacion_;
};
