#pragma once
// Field specifications: what a masked edit, an input dialog or a grid column
// needs to know of a value (kind, length, decimals, edit picture). One small
// class per kind of value, named as the system names them; creating one is
// its whole interface. FEIMPORTES, FEIMPORTESVAR, FSCUENTA and FSCUENTAX read
// the open company's decimals or account length when created and keep them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The base every field specification derives from. A picture that was never
// set leaves the edit to its default (PICTURE() is empty).
class FIELDSPEC {
 public:
  FIELDSPEC(std::string name, char type, int length, int decimals);
  virtual ~FIELDSPEC() = default;

  const std::string& NAME() const { return name_; }  // the class's own name
  char VALTYPE() const { return type_; }            // "C", "N", "D", "L"...
  int LENGTH() const { return length_; }
  int DECIMALS() const { return decimals_; }
  const std::string& PICTURE() const { return picture_; }
  void PICTURE(std::string picture) { picture_ = std::move(picture); }
  // An empty text reads back as NIL rather than as the type's empty value.
  bool NULLABLE() const { return nullable_; }
  void NULLABLE(bool on) { nullable_ = on; }
  // A count, a day or a number that is never below zero: the edit refuses
  // the minus sign instead of keeping a "-" that no digit can follow.
  bool NONEGATIVO() const { return noNegativo_; }
  void NONEGATIVO(bool on) { noNegativo_ = on; }

 private:
  std::string name_;
  char type_;
  int length_;
  int decimals_;
  std::string picture_;
  bool nullable_ = false;
  bool noNegativo_ = false;
};

#define VRK_FIELDSPEC(N) \
  class N : public FIELDSPEC { \
   public: \
    N(); \
  }

VRK_FIELDSPEC(C1M);
VRK_FIELDSPEC(C3M);
VRK_FIELDSPEC(C4M);
VRK_FIELDSPEC(C5N);
VRK_FIELDSPEC(C15M);
VRK_FIELDSPEC(C20);
VRK_FIELDSPEC(C20M);
VRK_FIELDSPEC(C20N);
VRK_FIELDSPEC(C30);
VRK_FIELDSPEC(C30M);
VRK_FIELDSPEC(C40);
VRK_FIELDSPEC(C40M);
VRK_FIELDSPEC(C64);
VRK_FIELDSPEC(C64M);
VRK_FIELDSPEC(C128M);
VRK_FIELDSPEC(FE13N);  // text of 13 digits
VRK_FIELDSPEC(FE2N);
VRK_FIELDSPEC(FE2N0);
VRK_FIELDSPEC(FE3N);
VRK_FIELDSPEC(FE4N);
VRK_FIELDSPEC(FE5_2);
VRK_FIELDSPEC(FE6_2);
VRK_FIELDSPEC(FE8N);
VRK_FIELDSPEC(FEIMPORTES);  // the company's decimals (GDECIMALES)
VRK_FIELDSPEC(FSCLAVE);
VRK_FIELDSPEC(FSCUENTA);    // GDIGITOSCUENTA digits
VRK_FIELDSPEC(FSCUENTAX);   // GDIGITOSCUENTA characters
VRK_FIELDSPEC(D8);

#undef VRK_FIELDSPEC

// An amount with n decimals (the company's when absent) and no picture.
class FEIMPORTESVAR : public FIELDSPEC {
 public:
  explicit FEIMPORTESVAR(std::optional<int> n = std::nullopt);
};

// A new instance of the class of that name (as a dialog table names it);
// nullptr for an unknown name.
std::unique_ptr<FIELDSPEC> crearFieldSpec(std::string_view name);
