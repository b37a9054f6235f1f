/*
 * Fills a combo box with class texts and stores each letter as item data, so values are shown and
 * read by letter, not by position. INIT comes first, since the other functions use the rules and
 * the box it sets.
 */
#include "ledger/windows/DeclTerceros.h"

#include "core/Globals.h"
#include "core/ParGen.h"

void DECLTERCEROS::INIT(int claseDefecto, QComboBox* combo) {
  std::vector<std::string> textos;
  if (GPARGEN) textos = GPARGEN->DECLTERCEROS();
  clases_.emplace(std::move(textos), claseDefecto);
  combo_ = combo;
  combo_->clear();
  for (const auto& item : clases_->items())
    combo_->addItem(QString::fromStdString(item.texto), QString::fromStdString(item.letra));
}

void DECLTERCEROS::ponValor(const std::string& letra) {
  combo_->setCurrentIndex(combo_->findData(QString::fromStdString(letra)));
}

DECLTERCEROS& DECLTERCEROS::CBPONVALOR(const std::string& letra) {
  ponValor(clases_->aMostrar(letra));
  return *this;
}

void DECLTERCEROS::CBPONDEFECTO() { ponValor(clases_->CDEFECTO()); }

std::string DECLTERCEROS::CBLEEVALOR() const {
  // With nothing chosen, an empty letter goes to leido, which settles the result.
  return clases_->leido(combo_->currentIndex() < 0 ? std::string() : combo_->currentData().toString().toStdString());
}
