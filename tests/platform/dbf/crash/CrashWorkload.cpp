/*
 * Builds three dBASE-style tables, changes them with a seeded random stream of postings, edits,
 * deletions, packs and reindexes, and compares a table with the rows it should hold. Each step
 * changes the in-memory model first and then, if there are open tables, makes the same change
 * through DBSERVER and commits once. The replay takes the same steps without tables, so its model
 * can be passed to the comparison. Rows are matched by position alone: index r in a model table is
 * record r + 1 on disk, and every operation has to keep that true.
 */
#include "CrashWorkload.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "OrderTools.h"
#include "platform/os/Path.h"

namespace crashtest {

namespace {

// Numbered from 1 in the column order of diario.dbf, as FIELDPUT expects; model rows need the
// value minus 1, so IMPORTE (5) is at index 4.
enum DiarioField { NUMERO = 1, LINEA, CUENTA, FECHA, IMPORTE, CONCEPTO, NOTA };

std::string account(std::uint32_t i) {
  // Gives ten digits for the small i used here, the full width of CUENTA: account(29) is
  // "4300000029".
  std::string s = std::to_string(4300000000u + i);
  return s;
}

std::string note(std::uint32_t length, std::uint32_t salt) {
  std::string s;
  // Steps through the alphabet by 7, so salt 0 gives "ahovc..." and all 26 letters appear before
  // the pattern repeats. The same length and salt give the same text.
  for (std::uint32_t i = 0; i < length; ++i) s += static_cast<char>('a' + (i * 7 + salt) % 26);
  return s;
}

// Ranges from -500.00 (r = 0) to 499.99 (r = 99999). Negative and zero amounts matter because the
// POS order takes only rows with IMPORTE>0.
double amount(std::uint32_t r) { return (static_cast<double>(r % 100000) - 50000.0) / 100.0; }

// Writes a row's values into the current record of s.
void put(DBSERVER* s, const std::vector<Value>& row) {
  for (std::size_t i = 0; i < row.size(); ++i) s->FIELDPUT(static_cast<int>(i + 1), row[i]);
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool sameValue(const Value& stored, const Value& expected) {
  // Trailing blanks are ignored on both sides, since a fixed-width character field pads its text.
  if (expected.isText() && stored.isText()) return rtrim(stored.asText()) == rtrim(expected.asText());
  // Half a cent of tolerance absorbs binary rounding and still tells apart amounts one cent apart.
  if (expected.isNumber() && stored.isNumber()) return std::fabs(stored.asNumber() - expected.asNumber()) < 0.005;
  if (expected.isDate() && stored.isDate()) return stored.asDate() == expected.asDate();
  return stored == expected;
}

}  // namespace

std::string Workload::path(const std::string& dir, const char* table) { return os::join(dir, table); }

void Workload::create(const std::string& dir) {
  const auto make = [&](const char* name, const std::vector<FieldDef>& fields, const std::vector<OrderDef>& orders) {
    const std::string p = path(dir, name);
    DBSERVER::DBCREATE(p, fields);
    DBSERVER s(p, DBSERVER::Share::Exclusive);
    for (const OrderDef& o : orders) {
      s.SETORDERCONDITION(o.forCondition, o.descending);
      s.CREATEORDER(o.tag, {}, o.key);
    }
    s.COMMIT();
  };
  make("diario.dbf",
       {{"NUMERO", 'N', 8, 0}, {"LINEA", 'N', 3, 0}, {"CUENTA", 'C', 10, 0}, {"FECHA", 'D', 8, 0},
        {"IMPORTE", 'N', 12, 2}, {"CONCEPTO", 'C', 24, 0}, {"NOTA", 'M', 10, 0}},
       {{"NUM", "STR(NUMERO,8)+STR(LINEA,3)", "", false},
        {"CTA", "CUENTA+DTOS(FECHA)", "", false},
        {"POS", "CUENTA", "IMPORTE>0", false},
        {"IMP", "IMPORTE", "", true},
        {"FEC", "DTOS(FECHA)", "", false}});
  make("cuentas.dbf", {{"CUENTA", 'C', 10, 0}, {"SALDO", 'N', 14, 2}}, {{"CTA", "CUENTA", "", false}});
  make("asientos.dbf", {{"NUMERO", 'N', 8, 0}, {"FECHA", 'D', 8, 0}, {"TOTAL", 'N', 14, 2}},
       {{"NUM", "NUMERO", "", false}});
}

void Workload::step(Model& m, const Tables& t, const CommitUnit& commit) {
  // Only table calls and the commit may depend on db. A pick made under it would shift all later
  // choices, and the replay would no longer match the writer.
  const bool db = t.diario != nullptr;
  ModelTable& d = m.diario;
  // An empty journal, at the start or after a PACK that removed every row, forces a posting,
  // because the other kinds index into existing rows.
  const std::uint32_t kind = d.rows.empty() ? 0 : pick(100);
  const Date base = Date::fromYmd(2026, 1, 1);
  if (kind < 55) {  // a posting: lines, account balances and the entry, as one unit
    const long entry = m.nextEntry++;
    const std::uint32_t lines = 2 + pick(5);
    const Date date = base + static_cast<std::int64_t>(pick(365));
    double total = 0;
    for (std::uint32_t i = 1; i <= lines; ++i) {
      const std::string cta = account(pick(30));
      const double imp = amount(pick(100000));
      total += imp;
      const std::string nota = i % 3 == 0 ? note(pick(300), static_cast<std::uint32_t>(entry)) : std::string();
      std::vector<Value> row{Value(entry), Value(static_cast<long>(i)), Value(cta), Value(date), Value(imp),
                             Value("Asiento " + std::to_string(entry) + " linea " + std::to_string(i)),
                             Value(nota)};
      d.rows.push_back(row);
      d.deleted.push_back(false);
      if (db) {
        t.diario->APPEND();
        put(t.diario, row);
      }
      ModelTable& c = m.cuentas;
      std::size_t at = 0;
      while (at < c.rows.size() && c.rows[at][0].asText() != cta) ++at;
      if (at == c.rows.size()) {
        c.rows.push_back({Value(cta), Value(0.0)});
        c.deleted.push_back(false);
        if (db) {
          t.cuentas->APPEND();
          t.cuentas->FIELDPUT(1, Value(cta));
        }
      } else if (db) {
        // Accounts are never deleted or packed, so the position found in the model stays the
        // record number.
        t.cuentas->GOTO(static_cast<long>(at + 1));
      }
      // Rounded to cents on each posting, so the model carries forward the same two decimals that
      // SALDO stores.
      const double saldo = std::round((c.rows[at][1].asNumber() + imp) * 100) / 100;
      c.rows[at][1] = Value(saldo);
      if (db) t.cuentas->FIELDPUT(2, Value(saldo));
    }
    std::vector<Value> head{Value(entry), Value(date), Value(std::round(total * 100) / 100)};
    m.asientos.rows.push_back(head);
    m.asientos.deleted.push_back(false);
    if (db) {
      t.asientos->APPEND();
      put(t.asientos, head);
      commit({t.diario, t.cuentas, t.asientos});
    }
    // The posting has already committed its three tables; going on would commit a second time for
    // one unit.
    return;
  }
  if (kind < 70) {  // key changes
    for (std::uint32_t k = 1 + pick(4); k > 0; --k) {
      const std::size_t r = pick(static_cast<std::uint32_t>(d.rows.size()));
      const std::uint32_t what = pick(3);
      Value v;
      int field = CUENTA;
      if (what == 0) v = Value(account(pick(30)));
      else if (what == 1) field = IMPORTE, v = Value(amount(pick(100000)));
      else field = FECHA, v = Value(base + static_cast<std::int64_t>(pick(365)));
      d.rows[r][static_cast<std::size_t>(field - 1)] = v;
      if (db) {
        t.diario->GOTO(static_cast<long>(r + 1));
        // Each choice moves keys in different orders: CUENTA in CTA and POS, FECHA in CTA and FEC,
        // IMPORTE in IMP, and a change of sign takes the row into or out of POS.
        t.diario->FIELDPUT(field, v);
      }
    }
  } else if (kind < 82) {  // deletions and recalls
    for (std::uint32_t k = 1 + pick(4); k > 0; --k) {
      const std::size_t r = pick(static_cast<std::uint32_t>(d.rows.size()));
      // Flips the flag, so a row picked twice in one unit ends as it began.
      const bool del = !d.deleted[r];
      d.deleted[r] = del;
      if (db) {
        t.diario->GOTO(static_cast<long>(r + 1));
        if (del) t.diario->DELETE();
        else t.diario->RECALL();
      }
    }
  } else if (kind < 90) {  // memos grow and shrink
    for (std::uint32_t k = 1 + pick(3); k > 0; --k) {
      const std::size_t r = pick(static_cast<std::uint32_t>(d.rows.size()));
      const Value v(note(pick(600), static_cast<std::uint32_t>(r)));
      d.rows[r][NOTA - 1] = v;
      if (db) {
        t.diario->GOTO(static_cast<long>(r + 1));
        t.diario->FIELDPUT(NOTA, v);
      }
    }
  } else if (kind < 95) {
    // Kept rows stay in their relative order and close up, as PACK renumbers records; with record
    // 2 of 3 deleted, old record 3 becomes record 2.
    std::vector<std::vector<Value>> kept;
    for (std::size_t r = 0; r < d.rows.size(); ++r)
      if (!d.deleted[r]) kept.push_back(d.rows[r]);
    d.rows = std::move(kept);
    d.deleted.assign(d.rows.size(), false);
    if (db) t.diario->PACK();
  } else if (db) {
    // Rebuilding the orders changes no row, so the model has nothing to do here.
    t.diario->REINDEX();
  }
  if (db) commit({t.diario});
}

Model replay(std::uint32_t seed, long units) {
  Model m;
  Workload w(seed);
  // The empty commit function is never called, because step commits only when it has tables;
  // calling it would throw.
  for (long i = 0; i < units; ++i) w.step(m, {}, {});
  return m;
}

std::vector<std::string> verify(const std::string& path, const ModelTable& m) {
  std::vector<std::string> out;
  // Seen rarely under load: the table still reported in use just after the
  // killed writer was reaped. Waited out here, and reported if it persists.
  std::unique_ptr<DBSERVER> opened;
  for (int attempt = 0; !opened; ++attempt) {
    try {
      opened = std::make_unique<DBSERVER>(path, DBSERVER::Share::Exclusive);
    } catch (const Error& e) {
      // Other errors are rethrown at once. Code 32 is retried after 20 waits of 100 ms, about two
      // seconds, and the 21st failure is thrown.
      if (e.OSCODE != 32 || attempt == 20) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  DBSERVER& s = *opened;
  s.SETORDER(0);
  if (s.RECCOUNT() != static_cast<long>(m.rows.size())) {
    out.push_back("records: " + std::to_string(s.RECCOUNT()) + ", expected " + std::to_string(m.rows.size()));
    // With a different record count, comparing by position would report shifted rows or go past
    // the end, so the count is the only difference given.
    return out;
  }
  // The limit is tested between records, so the list can pass ten: nine differences plus a journal
  // record wrong in its flag and all seven fields make 17. Order faults are added whatever the
  // count.
  for (std::size_t r = 0; r < m.rows.size() && out.size() < 10; ++r) {
    s.GOTO(static_cast<long>(r + 1));
    const std::string where = "record " + std::to_string(r + 1);
    if (s.DELETED() != m.deleted[r]) out.push_back(where + ": deleted flag");
    for (std::size_t f = 0; f < m.rows[r].size(); ++f) {
      const Value got = s.FIELDGET(static_cast<int>(f + 1));
      if (!sameValue(got, m.rows[r][f]))
        out.push_back(where + " field " + std::to_string(f + 1) + ": " + valueToDebugText(got) + ", expected " +
                      valueToDebugText(m.rows[r][f]));
    }
  }
  for (const dbftool::Fault& f : dbftool::checkOrders(s)) out.push_back(f.text());
  return out;
}

}  // namespace crashtest
