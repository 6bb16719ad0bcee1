// One preparation of a report: planning (links and expressions), the program on the script engine,
// and the run of the data through the bands into prepared pages.
#include "platform/report/ReportPreparer.h"

#include "platform/db/DataSet.h"
#include "platform/pascal/Engine.h"
#include "platform/pascal/ScriptError.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportText.h"
#include "platform/rtl/TypeInfo.h"

#include <QFileInfo>
#include <algorithm>

using kelvat::pascal::TPascalEngine;
using kelvat::pascal::TScriptError;

namespace {

// Raised inside a preparation to stop it with a message.
struct TStop {
  QString Message;
};

// Runs a step of the script engine; its failure stops the preparation, named after where it was.
template <class F>
auto Guarded(const QString& where, F step) {
  // A TStop thrown inside the step matches neither handler and passes through unchanged, so when
  // guarded steps are nested the message keeps the name of the innermost place.
  try {
    return step();
  } catch (const TScriptError& e) {
    throw TStop{QStringLiteral("%1: %2").arg(where, e.Message)};
  } catch (const Exception& e) {
    throw TStop{QStringLiteral("%1: %2").arg(where, e.Message())};
  }
}

// Puts a result set on a row, stepping from where it is (rows are read in full, so this is cheap
// for the short steps a report takes).
void MoveTo(TDataSet* rows, int row) {
  // Rows are counted from 0 here while RecNo counts from 1. A missing or empty set has no row to
  // stand on and is left alone.
  if (!rows || rows->RecordCount() == 0) return;
  int current = rows->RecNo() - 1;
  // Past the end there is no current record to count from, so the walk starts from the last one.
  if (rows->Eof()) {
    rows->Last();
    current = rows->RecordCount() - 1;
  }
  // The forward walk stops at the last record even when a later row is asked for: row 5 in a set
  // of 3 ends at index 2.
  for (; current < row && current < rows->RecordCount() - 1; ++current) rows->Next();
  for (; current > row; --current) rows->Prior();
}

// Goes through the whole tree, children before their owner. It runs before planning and again at
// the start of each pass, so a pass begins from the attributes and not from what a script left in
// the objects.
void ReadAllAttributes(TfrxComponent& c) {
  for (TfrxComponent* child : c.Objects()) ReadAllAttributes(*child);
  c.ReadAttributes();
}

// clNone is passed on as it is, because later steps compare with it to tell "no colour" from a
// real one.
TColor Rgb(TColor c) { return c == clNone ? clNone : ColorToRGB(c); }

}  // namespace

TReportPreparer::TReportPreparer(TfrxReport& report) : R(report), FEngine(std::make_unique<TPascalEngine>()) {
  // Translating an expression calls back here for the fields and aggregates it meets, and the
  // index returned stands for them in the program. Both callbacks hold this object's address, so
  // it must stay in place while FRefs is used.
  FRefs.Field = [this](const QString& ds, const QString& f) { return AddField(ds, f); };
  FRefs.Aggregate = [this](const QString& fn, const QStringList& args) { return AddAggregate(fn, args); };
}

// Defined here, where TPascalEngine is a complete type, as the unique_ptr needs that to delete the
// engine.
TReportPreparer::~TReportPreparer() = default;

// ---- planning

TReportPreparer::TDataNode* TReportPreparer::FindNode(const QString& bandName) const {
  // Looks through the data bands of every page linked so far, ignoring case. Plan links all pages
  // before it translates anything, so an expression may name a band further down or on another
  // page.
  for (auto it = FNodeOf.cbegin(); it != FNodeOf.cend(); ++it)
    if (it.key()->Name().compare(bandName, Qt::CaseInsensitive) == 0) return it.value();
  return nullptr;
}

// Builds the tree of data bands from nothing but the vertical order and kind of the bands. Headers
// and group headers wait for the next data band below them; footers look back for the nearest data
// band that still lacks one. Moving a band up or down in the template can therefore change what it
// belongs to.
void TReportPreparer::LinkPage(TfrxReportPage* page, TPageModel& model) {
  model.Page = page;
  QList<TfrxBand*> bands;
  for (TfrxComponent* c : page->Objects())
    if (auto* b = dynamic_cast<TfrxBand*>(c)) bands.append(b);
  // The sort is stable so that bands with the same Top keep the order they have in the page.
  std::stable_sort(bands.begin(), bands.end(), [](TfrxBand* a, TfrxBand* b) { return a->Top() < b->Top(); });
  TfrxBand* pendingHeader = nullptr;
  QList<TGroup> pendingGroups;
  TDataNode* last[3] = {nullptr, nullptr, nullptr};
  TDataNode* lastData = nullptr;
  for (TfrxBand* b : bands) {
    switch (b->Kind()) {
      case bkReportTitle: model.Title = b; break;
      case bkReportSummary: model.Summary = b; break;
      case bkPageHeader: model.PageHeader = b; break;
      case bkPageFooter: model.PageFooter = b; break;
      case bkColumnHeader: model.ColumnHeader = b; break;
      case bkColumnFooter: model.ColumnFooter = b; break;
      case bkOverlay: model.Overlay = b; break;
      // Child bands take no part in the tree: PrintBand finds them by the ChildName of the band
      // they follow.
      case bkChild: break;
      case bkHeader: pendingHeader = b; break;
      // Group headers pile up in page order, so the outermost group comes first in the node's
      // list. RunNode relies on this when it opens and closes groups.
      case bkGroupHeader: pendingGroups.append(TGroup{b}); break;
      case bkMasterData:
      case bkDetailData:
      case bkSubdetailData: {
        // Levels 0, 1 and 2 index the array of the latest data band at each depth.
        const int level = b->Kind() == bkMasterData ? 0 : b->Kind() == bkDetailData ? 1 : 2;
        FNodes.push_back(std::make_unique<TDataNode>());
        TDataNode* node = FNodes.back().get();
        node->Band = b;
        node->Header = pendingHeader;
        node->Groups = pendingGroups;
        pendingHeader = nullptr;
        pendingGroups.clear();
        // A detail with no band one level above it is run as a master instead of being dropped.
        if (level > 0 && last[level - 1]) {
          node->Parent = last[level - 1];
          node->Parent->Details.append(node);
        } else {
          model.Masters.append(node);
        }
        // A new band ends the deeper ones. After master, detail, master, a subdetail finds no
        // detail to hang on, so it is not tied to the detail of the first master.
        for (int l = level; l < 3; ++l) last[l] = nullptr;
        last[level] = node;
        lastData = node;
        model.Nodes.append(node);
        FNodeOf.insert(b, node);
        break;
      }
      case bkGroupFooter:
        // The innermost group still open, from the last data band outwards.
        for (TDataNode* n = lastData; n; n = n->Parent) {
          // Searching from the back closes the innermost group first: for headers G1, G2, a data
          // band and footers F1, F2, F1 goes to G2 and F2 to G1. A footer that finds no open group
          // is not linked and is not printed through the groups.
          auto open = std::find_if(n->Groups.rbegin(), n->Groups.rend(), [](const TGroup& g) { return !g.Footer; });
          if (open != n->Groups.rend()) {
            open->Footer = b;
            FFooterOf.insert(b, n);
            break;
          }
        }
        break;
      case bkFooter:
        // Footers are given out from the last data band outwards: below a master and its detail,
        // the first footer goes to the detail and the second to the master.
        for (TDataNode* n = lastData; n; n = n->Parent)
          if (!n->Footer) {
            n->Footer = b;
            FFooterOf.insert(b, n);
            break;
          }
        break;
    }
  }
}

QList<TReportPreparer::TPart> TReportPreparer::PlanText(const QString& text, const QString& open,
                                                        const QString& close) {
  // A part is either a literal with expression index -1 or an index into FExpressions with no
  // literal. With square brackets, "Total: [x]" gives the literal "Total: " followed by one
  // expression.
  QList<TPart> parts;
  for (const TTextPart& p : SplitExpressions(text, open, close)) {
    if (p.IsExpression) parts.append({QString(), AddExpression(p.Text)});
    else parts.append({p.Text, -1});
  }
  return parts;
}

void TReportPreparer::PlanBand(TfrxBand* band) {
  // FPlanBand and FPlanOwner are read by AddAggregate and AddExpression while the band's texts are
  // translated: the first decides which band a total belongs to, the second is the name shown in
  // errors.
  FPlanBand = band;
  // Cleared for each band, so that after its views are planned the flag tells whether this band
  // itself reads the page number.
  FRefs.UsesPage = false;
  FPlanOwner = band->Name();
  TViewPlan bandPlan;
  if (!band->Filter().trimmed().isEmpty()) {
    // Only data bands have a node to keep a filter in; on other kinds the filter is not used.
    if (TDataNode* n = FNodeOf.value(band)) n->Filter = AddExpression(band->Filter());
  }
  for (TfrxComponent* c : band->Objects()) {
    auto* view = dynamic_cast<TfrxView*>(c);
    if (!view) continue;
    FPlanOwner = view->Name();
    TViewPlan plan;
    if (!view->DataField().isEmpty()) plan.Field = AddField(view->DataSetName(), view->DataField());
    if (auto* memo = dynamic_cast<TfrxMemoView*>(view)) {
      // The text as planned is kept so that MakeItem can see whether a script has changed it
      // since. When a data field is set the text is not split at all, as the field wins.
      plan.Source = memo->Text();
      if (plan.Field < 0) {
        if (memo->AllowExpressions())
          plan.Parts = PlanText(memo->Text(), memo->ExpressionOpen(), memo->ExpressionClose());
        else plan.Parts = {{memo->Text(), -1}};
      }
      // A highlight without a condition is stored as -1 and not skipped, because MakeItem uses the
      // same index for the plan and for the memo's own highlights.
      for (const TfrxHighlight& h : memo->Highlights())
        plan.Highlights.append(h.Condition.trimmed().isEmpty() ? -1 : AddExpression(h.Condition, true));
    } else if (auto* picture = dynamic_cast<TfrxPictureView*>(view)) {
      if (!picture->FileLink().isEmpty())
        plan.Parts = PlanText(picture->FileLink(), QStringLiteral("["), QStringLiteral("]"));
    }
    FPlans.insert(view, plan);
  }
  // PrintBand builds these bands a second time when they move to a new page, since their page
  // number has changed by then.
  if (FRefs.UsesPage) FPageBands.insert(band);
  FPlanOwner = band->Name();
}

int TReportPreparer::AddExpression(const QString& text, bool valueName) {
  // Translation comes before the append because it may add expressions of its own: for SUM(x) the
  // argument x is stored first and gets the lower index. FExpressions and FExpressionOwners grow
  // together, one owner for each expression.
  const QString pascal = TranslateExpression(text, FRefs, valueName);
  FExpressions.append(pascal);
  FExpressionOwners.append(FPlanOwner);
  return int(FExpressions.size()) - 1;
}

int TReportPreparer::AddField(const QString& dataSet, const QString& field) {
  TfrxDataSet* ds = R.FindDataSet(dataSet);
  if (!ds) throw TStop{QStringLiteral("%1: the data set \"%2\" is not in the report").arg(FPlanOwner, dataSet)};
  // The same field of the same data set shares one entry, so its column is looked up once. The -1
  // in a new entry means the column is not known yet.
  for (int i = 0; i < FFields.size(); ++i)
    if (FFields[i].DataSet == ds && FFields[i].Name.compare(field, Qt::CaseInsensitive) == 0) return i;
  FFields.append({ds, field, -1});
  return int(FFields.size()) - 1;
}

int TReportPreparer::AddAggregate(const QString& function, const QStringList& args) {
  TAggregate a;
  a.Function = function;
  // The total starts again when this band does, and ResetAggregates is called just for footers of
  // nodes, groups, pages and columns. In a data band it is therefore cleared only at the start of
  // a pass and works as a running total.
  a.ResetBand = FPlanBand;
  QString bandName;
  QStringList rest = args;
  // COUNT may take a data band's name in place of an expression. Its Expression then stays unset,
  // and Accumulate counts every row of that band.
  if (function == u"COUNT" && !rest.isEmpty() && FindNode(rest[0])) {
    bandName = rest[0];
  } else {
    if (rest.isEmpty() || rest[0].isEmpty())
      throw TStop{QStringLiteral("%1: %2 needs an expression").arg(FPlanOwner, function)};
    a.Expression = AddExpression(rest[0]);
    if (rest.size() > 1) bandName = rest[1];
  }
  TDataNode* node = nullptr;
  if (!bandName.isEmpty()) {
    node = FindNode(bandName);
    if (!node) throw TStop{QStringLiteral("%1: there is no data band \"%2\"").arg(FPlanOwner, bandName)};
  } else if (FPlanBand && FFooterOf.contains(FPlanBand)) {
    node = FFooterOf.value(FPlanBand);
  } else if (FPlanBand && FNodeOf.contains(FPlanBand)) {
    node = FNodeOf.value(FPlanBand);
  } else if (FPlanModel && !FPlanModel->Masters.isEmpty()) {
    node = FPlanModel->Masters.first();
  }
  if (!node) throw TStop{QStringLiteral("%1: %2 has no data band to run over").arg(FPlanOwner, function)};
  a.DataBand = node->Band;
  // Page and column footers need the rows that landed on their page, so their totals are taken
  // after a row is placed and not before.
  a.PageScope = FPlanBand && (FPlanBand->Kind() == bkPageFooter || FPlanBand->Kind() == bkColumnFooter);
  FAggregates.append(a);
  return int(FAggregates.size()) - 1;
}

bool TReportPreparer::Plan() {
  const QList<TfrxReportPage*> pages = R.Pages();
  QSet<QString> subreportPages;
  std::function<void(TfrxComponent*)> findSubreports = [&](TfrxComponent* c) {
    // Page names are lowered both here and in the lookup below, so a subreport finds its page in
    // any case.
    if (auto* s = dynamic_cast<TfrxSubreport*>(c)) subreportPages.insert(s->PageName().toLower());
    for (TfrxComponent* child : c->Objects()) findSubreports(child);
  };
  findSubreports(&R);
  FModels.reserve(pages.size());
  for (TfrxReportPage* page : pages) {
    FModels.append(TPageModel());
    LinkPage(page, FModels.last());
    FModels.last().IsSubreport = subreportPages.contains(page->Name().toLower());
  }
  // Starts only when all pages are linked: aggregates look up nodes and footers, and FPlanModel
  // points into FModels, which no longer grows.
  for (TPageModel& model : FModels) {
    FPlanModel = &model;
    for (TfrxComponent* c : model.Page->Objects()) {
      auto* band = dynamic_cast<TfrxBand*>(c);
      if (!band) continue;
      // Runs at most once, for bands that have a node.
      for (TDataNode* n = FNodeOf.value(band); n; n = nullptr) {
        FPlanOwner = band->Name();
        n->DataSet = band->DataSetName().isEmpty() ? nullptr : R.FindDataSet(band->DataSetName());
        if (!band->DataSetName().isEmpty() && !n->DataSet)
          throw TStop{
              QStringLiteral("%1: the data set \"%2\" is not in the report").arg(band->Name(), band->DataSetName())};
        for (TGroup& g : n->Groups) {
          FPlanBand = g.Header;
          FPlanOwner = g.Header->Name();
          // A group without a condition gets a constant string, so its value is the same on every
          // row and the group opens once for the whole run.
          g.Condition = AddExpression(g.Header->Condition().isEmpty() ? QStringLiteral("''") : g.Header->Condition());
        }
      }
    }
    for (TfrxComponent* c : model.Page->Objects())
      if (auto* band = dynamic_cast<TfrxBand*>(c)) PlanBand(band);
  }
  FPlanModel = nullptr;
  return true;
}

QString TReportPreparer::GenerateProgram() {
  const QString script = TranslateScript(R.ScriptText(), FRefs);
  // A script with only procedures still needs a main block for the engine to run, so an empty one
  // is added.
  return MainBlockOffset(script) < 0 ? script + QStringLiteral("\nbegin\nend.\n") : script;
}

void TReportPreparer::PrepareExpressions() {
  // Handles are stored in the order of FExpressions, so one index serves both lists. The program
  // must already be compiled, as Run sees to.
  FHandles.clear();
  for (int i = 0; i < FExpressions.size(); ++i) {
    FHandles.append(Guarded(FExpressionOwners[i], [&] { return FEngine->Prepare(FExpressions[i]); }));
  }
}

void TReportPreparer::RegisterHost() {
  auto& host = FEngine->Host();
  // Only calls without an instance are sent on to Dispatch. Calls on an object and property reads
  // answer with an empty value, and property writes do nothing here.
  host.SetDispatchers(
      [this](TObject* instance, const QString&, const QString& name, QList<TVariant>& args) -> TVariant {
        if (instance) return TVariant();
        return Dispatch(name, args);
      },
      [](TObject*, const QString&, const QString&) { return TVariant(); },
      [](TObject*, const QString&, const QString&, const TVariant&) {});
  host.AddClass(QStringLiteral("TfrxComponent"), QStringLiteral("TComponent"));
  host.AddClass(QStringLiteral("TfrxReportPage"), QStringLiteral("TfrxComponent"));
  host.AddClass(QStringLiteral("TfrxBand"), QStringLiteral("TfrxComponent"));
  host.AddClass(QStringLiteral("TfrxView"), QStringLiteral("TfrxComponent"));
  host.AddClass(QStringLiteral("TfrxMemoView"), QStringLiteral("TfrxView"));
  host.AddClass(QStringLiteral("TfrxSysMemoView"), QStringLiteral("TfrxMemoView"));
  host.AddClass(QStringLiteral("TfrxPictureView"), QStringLiteral("TfrxView"));
  host.AddClass(QStringLiteral("TfrxLineView"), QStringLiteral("TfrxView"));
  host.AddClass(QStringLiteral("TfrxShapeView"), QStringLiteral("TfrxView"));
  host.AddClass(QStringLiteral("TfrxSubreport"), QStringLiteral("TfrxView"));
  host.AddClass(QStringLiteral("TfrxReport"), QStringLiteral("TfrxComponent"));
  for (const TfrxObjectItem& item : ReportObjectList()) host.AddClass(item.ElementName, QStringLiteral("TfrxView"));
  // These functions are how translated expressions come back for fields, report variables, totals
  // and the current value. Dispatch compares their names in upper case, so a rename must be made
  // in both places.
  host.AddMethod(QStringLiteral("function frx__F(Index: Integer): Variant"));
  host.AddMethod(QStringLiteral("function frx__V(Index: Integer): Variant"));
  host.AddMethod(QStringLiteral("function frx__A(Index: Integer): Variant"));
  host.AddMethod(QStringLiteral("function frx__Value: Variant"));
  host.AddMethod(QStringLiteral("function IIF(Expr: Boolean; const TrueValue, FalseValue: Variant): Variant"));
  for (const TfrxUserFunction& f : R.Functions()) host.AddMethod(f.Declaration);
  // Every named object of the template, by its name, as report scripts use them.
  std::function<void(TfrxComponent*)> add = [&](TfrxComponent* c) {
    for (TfrxComponent* child : c->Objects()) {
      // Unnamed objects and those of the bare TfrxComponent class are not offered to scripts, but
      // their children still are, as the walk goes on below them.
      if (!child->Name().isEmpty() && child->ClassInfo().ClassName() != u"TfrxComponent")
        host.AddObject(child->Name(), child, child->ClassInfo().ClassName());
      add(child);
    }
  };
  add(&R);
}

// Built-in names are tested first, so a user function called IIF would not be reached. A missing
// argument reads as an empty value through QList::value.
TVariant TReportPreparer::Dispatch(const QString& name, QList<TVariant>& args) {
  if (name == u"FRX__F") return FieldValue(args.value(0).ToInteger());
  if (name == u"FRX__A") return AggregateValue(args.value(0).ToInteger());
  if (name == u"FRX__VALUE") return FCurrentValue;
  if (name == u"FRX__V") {
    switch (args.value(0).ToInteger()) {
      case rvPage:
      case rvPageAbs: return TVariant(FPageNo);
      // Reads 0 during the first pass; the real count is known only in the second pass that Run
      // makes when it is needed.
      case rvTotalPages:
      case rvTotalPagesAbs: return TVariant(FTotalPages);
      case rvLine: return TVariant(FCurrentNode ? FCurrentNode->Line : 0);
      case rvLineAbs: return TVariant(FCurrentNode ? FCurrentNode->LineAbs : 0);
    }
    return TVariant();
  }
  if (name == u"IIF") return args.value(0).ToBoolean() ? args.value(1) : args.value(2);
  if (R.OnUserFunction) return R.OnUserFunction(name, args);
  return TVariant();
}

// ---- running

TVariant TReportPreparer::FieldValue(int index) {
  TFieldRef& f = FFields[index];
  TDataSet* rows = f.DataSet->Rows();
  if (!rows) return TVariant();
  // The column is looked up by name at the first read and kept. Every later read, for each row and
  // pass, uses the index directly.
  if (f.Column < 0) {
    TField* field = rows->FindField(f.Name);
    if (!field) throw Exception(QStringLiteral("Field '%1' not found").arg(f.Name));
    f.Column = field->Index();
  }
  // An empty set has no current record to read, so the field is empty rather than an error. Nulls
  // are turned into the same empty value below.
  if (rows->Eof() && rows->RecordCount() == 0) return TVariant();
  const TVariant v = rows->Fields(f.Column).AsVariant();
  return v.IsNull() ? TVariant() : v;
}

TVariant TReportPreparer::AggregateValue(int index) const {
  const TAggregate& a = FAggregates[index];
  if (a.Function == u"SUM") return TVariant(a.Sum);
  if (a.Function == u"COUNT") return TVariant(a.Count);
  // With nothing counted the average is 0 instead of a division by zero, while MIN and MAX stay
  // empty.
  if (a.Function == u"AVG") return TVariant(a.Count ? a.Sum / a.Count : 0.0);
  if (a.Function == u"MIN") return a.Min;
  return a.Max;
}

// Called twice for a printed row: with pageScope false before the band prints, so a total inside
// the band includes its own row, and with true once the band is placed, so the row counts on the
// page it landed on.
void TReportPreparer::Accumulate(TfrxBand* dataBand, bool pageScope) {
  for (TAggregate& a : FAggregates) {
    if (a.DataBand != dataBand || a.PageScope != pageScope) continue;
    if (a.Expression < 0) {
      ++a.Count;
      continue;
    }
    const TVariant v = Evaluate(a.Expression);
    // Rows without a value are left out of the count too: for 10, null and 20 the sum is 30, the
    // count 2 and the average 15.
    if (v.IsEmpty() || v.IsNull()) continue;
    ++a.Count;
    if (a.Function == u"SUM" || a.Function == u"AVG") {
      a.Sum += v.ToDouble();
    } else if (a.Function == u"MIN" || a.Function == u"MAX") {
      TVariant& keep = a.Function == u"MIN" ? a.Min : a.Max;
      // Numbers and dates are compared as doubles and all else as text, where "10" comes before
      // "9". The first value is taken in any case, as there is nothing to compare it with.
      const bool numbers = v.IsNumeric() || v.VarType() == varDate;
      const bool better =
          keep.IsEmpty() ||
          (numbers ? (a.Function == u"MIN" ? v.ToDouble() < keep.ToDouble() : v.ToDouble() > keep.ToDouble())
                   : (a.Function == u"MIN" ? v.ToString() < keep.ToString() : v.ToString() > keep.ToString()));
      if (better) keep = v;
    }
  }
}

void TReportPreparer::ResetAggregates(TfrxBand* resetBand) {
  // Pages and nodes often lack a footer, so callers pass the band without checking it.
  if (!resetBand) return;
  for (TAggregate& a : FAggregates)
    if (a.ResetBand == resetBand) {
      a.Sum = 0;
      a.Count = 0;
      a.Min = a.Max = TVariant();
    }
}

TVariant TReportPreparer::Evaluate(int expression) {
  return Guarded(FExpressionOwners[expression], [&] { return FEngine->Evaluate(FHandles[expression]); });
}

void TReportPreparer::CallEvent(const QString& procedure, TfrxComponent* sender) {
  // An event with no procedure name costs nothing; one that fails stops the preparation with the
  // procedure's name in the message.
  if (procedure.isEmpty()) return;
  Guarded(procedure, [&] { return FEngine->CallFunction(procedure, {TVariant(static_cast<TObject*>(sender))}); });
}

QFont TReportPreparer::MemoFont(const TfrxMemoView* memo, TFontStyles style) {
  // The memo's font as last made, while a script has not changed it.
  TFontKey key{memo->Font()->Name(), memo->Font()->Size(), style};
  auto it = FMemoFonts.find(memo);
  if (it != FMemoFonts.end() && it->second.first == key) return it->second.second;
  TFont font;
  font.Assign(memo->Font());
  font.SetStyle(style);
  const QFont made = InternFont(ReportFont(font));
  // One font is kept for each memo. When a highlight switches the style from row to row this entry
  // is replaced, and InternFont still hands back the shared font.
  FMemoFonts[memo] = {key, made};
  return made;
}

QFont TReportPreparer::InternFont(const QFont& font) {
  // Items of the same font share one, so drawing them compares and looks it up cheaply.
  for (const QFont& f : FFonts)
    if (f == font) return f;
  FFonts.append(font);
  return font;
}

// The reference points into the page list, which StartPage appends to, so it must not be held
// across a new page.
TPreparedPage& TReportPreparer::Page() { return R.FPrepared.Pages[FPageIndex]; }

void TReportPreparer::StartPage() {
  TfrxReportPage* p = FModel->Page;
  TPreparedPage page;
  page.PaperWidthMM = p->PaperWidth();
  page.PaperHeightMM = p->PaperHeight();
  page.Width = p->PaperWidth() * frxPixelsPerMM;
  page.Height = p->PaperHeight() * frxPixelsPerMM;
  page.Landscape = p->Landscape();
  R.FPrepared.Pages.append(page);
  FPageIndex = int(R.FPrepared.Pages.size()) - 1;
  ++FPageNo;
  // Page totals are cleared here, after EndPage has printed the footer of the page before, and
  // before any row is placed on this one.
  ResetAggregates(FModel->PageFooter);
  ResetAggregates(FModel->ColumnFooter);
  FCurY = p->TopMargin() * frxPixelsPerMM;
  FBottom = page.Height - p->BottomMargin() * frxPixelsPerMM;
  // Room for both footers is taken off at their design heights: with a page 1000 high, a bottom
  // margin of 40 and footers of 30 and 20, the data must end at 910.
  if (FModel->PageFooter) FBottom -= FModel->PageFooter->Height();
  if (FModel->ColumnFooter) FBottom -= FModel->ColumnFooter->Height();
  const bool titleFirst = p->BoolAttr(QStringLiteral("TitleBeforeHeader"), true);
  // The title is content: what follows it may go on to the next page, which it does not reach.
  double titleTaken = 0;
  auto printTitle = [&] {
    // Marked done before printing, because a title that runs over the page calls StartPage again
    // and would otherwise be printed there once more.
    FTitleDone = true;
    const double before = FCurY;
    FDataTop = FCurY;
    PrintBand(FModel->Title);
    titleTaken = FCurY - before;
  };
  if (!FTitleDone && titleFirst) printTitle();
  if (FModel->PageHeader && (FPageNo > 1 || FModel->PageHeader->PrintOnFirstPage())) PrintBand(FModel->PageHeader);
  if (!FTitleDone) printTitle();
  PrintBand(FModel->ColumnHeader);
  // Headers of the data still running, when they ask to be repeated.
  for (TDataNode* n : FRunning) {
    if (n->Header && n->Header->ReprintOnNewPage()) PrintBand(n->Header);
    for (const TGroup& g : n->Groups)
      if (g.Header->ReprintOnNewPage()) PrintBand(g.Header);
  }
  // FDataTop is where the data of a page without a title would begin. With 40 for the margin, 50
  // for headers and 100 for the title, FCurY is 190 and FDataTop 90, so a band too tall for the
  // rest of this page still sees a reason to move on.
  FDataTop = FCurY - titleTaken;
}

void TReportPreparer::EndPage(bool last) {
  PrintBand(FModel->ColumnFooter);
  TfrxReportPage* p = FModel->Page;
  if (TfrxBand* footer = FModel->PageFooter) {
    // On a page that is both first and last, both settings must allow the footer. The first page
    // is that of the whole report, as FPageNo runs on over all template pages, while the last is
    // that of each template page.
    const bool allowed = (FPageNo > 1 || footer->PrintOnFirstPage()) && (!last || footer->PrintOnLastPage());
    if (allowed) PrintBand(footer, Page().Height - p->BottomMargin() * frxPixelsPerMM - footer->Height());
  }
  // Printed after everything else, so its items come last in the page's list. It stands at its
  // design position and does not move FCurY.
  if (FModel->Overlay) PrintBand(FModel->Overlay, p->TopMargin() * frxPixelsPerMM + FModel->Overlay->Top());
}

void TReportPreparer::NewPage() {
  EndPage(false);
  StartPage();
}

QString TReportPreparer::ExpandChangedText(const TfrxMemoView* memo) {
  // A script changed the text while preparing: its expressions are prepared when first met.
  QString text;
  bool first = true;
  for (const TTextPart& p : SplitExpressions(memo->Text(), memo->ExpressionOpen(), memo->ExpressionClose())) {
    if (!p.IsExpression) {
      text += p.Text;
      continue;
    }
    // Prepared on first sight and kept, as a script tends to set the same text on every row.
    const TVariant v = Guarded(memo->Name(), [&] {
      const QString pascal = TranslateExpression(p.Text, FRefs);
      auto handle = FChangedTexts.constFind(pascal);
      // The translated text is the key, so equal expressions in different memos share one handle.
      // Only the preparing is saved; the value is worked out afresh each time.
      if (handle == FChangedTexts.constEnd()) handle = FChangedTexts.insert(pascal, FEngine->Prepare(pascal));
      return FEngine->Evaluate(*handle);
    });
    // The first expression is the one that frx__Value gives to the highlight conditions, which
    // MakeItem tests after the text is made.
    if (first) FCurrentValue = v;
    first = false;
    text += FormatReportValue(v, memo->DisplayFormat(), memo->HideZeros());
  }
  return text;
}

QString TReportPreparer::ExpandText(const QList<TPart>& parts, const TfrxMemoView* memo) {
  QString text;
  bool first = true;
  for (const TPart& p : parts) {
    if (p.Expression < 0) {
      text += p.Literal;
      continue;
    }
    const TVariant v = Evaluate(p.Expression);
    if (first) FCurrentValue = v;
    first = false;
    // Without a memo, as for a picture's file path, there is no display format and the value is
    // taken as plain text.
    text += memo ? FormatReportValue(v, memo->DisplayFormat(), memo->HideZeros()) : VarToStr(v);
  }
  return text;
}

// Turns a view into an item whose rectangle is still relative to the band; Place moves it onto the
// page. ok comes back false when the view has nothing to draw itself.
TPreparedItem TReportPreparer::MakeItem(TfrxView* view, bool& ok) {
  ok = true;
  TPreparedItem item;
  item.Name = view->Name();
  item.Rect = QRectF(view->Left(), view->Top(), view->Width(), view->Height());
  item.Frame = view->Frame();
  item.Frame.Color = Rgb(item.Frame.Color);
  item.Fill = Rgb(view->Color());
  static const TViewPlan noPlan;
  const auto found = FPlans.constFind(view);
  const TViewPlan& plan = found == FPlans.constEnd() ? noPlan : *found;
  if (auto* memo = dynamic_cast<TfrxMemoView*>(view)) {
    item.Kind = pkText;
    // Cleared so that a memo without expressions does not test its highlights against the value of
    // the memo before it.
    FCurrentValue = TVariant();
    QString text;
    if (plan.Field >= 0) {
      FCurrentValue = FieldValue(plan.Field);
      text = FormatReportValue(FCurrentValue, memo->DisplayFormat(), memo->HideZeros());
    } else if (memo->Text() == plan.Source || !memo->AllowExpressions()) {
      text = memo->Text() == plan.Source ? ExpandText(plan.Parts, memo) : memo->Text();
    } else {
      text = ExpandChangedText(memo);
    }
    // What the memo shows is one value alone: the spreadsheet exports keep it typed.
    if (plan.Field >= 0 || (memo->Text() == plan.Source && plan.Parts.size() == 1 && plan.Parts[0].Expression >= 0)) {
      item.Value = FCurrentValue;
      item.DisplayFormat = memo->DisplayFormat();
    }
    TFontStyles style = memo->Font()->Style();
    item.FontColor = Rgb(memo->Font()->Color());
    // Every highlight is tested, and a later match overrides an earlier one, but only in the parts
    // it sets itself.
    for (int i = 0; i < plan.Highlights.size(); ++i) {
      if (plan.Highlights[i] < 0 || !Evaluate(plan.Highlights[i]).ToBoolean()) continue;
      const TfrxHighlight& h = memo->Highlights()[i];
      if (h.HasFontColor) item.FontColor = Rgb(h.FontColor);
      if (h.HasFontStyle) style = h.FontStyle;
      if (h.Color != clNone) item.Fill = Rgb(h.Color);
    }
    item.Font = MemoFont(memo, style);
    item.HAlign = memo->HAlign();
    item.VAlign = memo->VAlign();
    item.Rotation = memo->Rotation();
    item.GapX = memo->GapX();
    item.GapY = memo->GapY();
    item.LineHeight = ReportLineHeight(item.Font, memo->LineSpacing());
    // Text turned by a quarter runs along the height: a memo 20 wide and 100 high with a gap of 2
    // breaks its lines at 96.
    const bool sideways = item.Rotation == 90 || item.Rotation == 270;
    const double width = (sideways ? view->Height() : view->Width()) - 2 * item.GapX;
    item.Lines = BreakLines(text, item.Font, width, memo->WordWrap(), item.HAlign == haBlock ? &item.Wrapped : nullptr);
    // Three lines of 15 with a gap of 2 need 49. smActualHeight takes that even when the design
    // height is larger, smMaxHeight only when it is smaller, and then also reaches down to the
    // bottom of a stretched band.
    if (memo->StretchMode() == smActualHeight && !sideways)
      item.Rect.setHeight(item.Lines.size() * item.LineHeight + 2 * item.GapY);
    else if (memo->StretchMode() == smMaxHeight && !sideways) {
      item.Rect.setHeight(std::max(view->Height(), item.Lines.size() * item.LineHeight + 2 * item.GapY));
      item.FillsBand = true;
    }
  } else if (auto* picture = dynamic_cast<TfrxPictureView*>(view)) {
    item.Kind = pkPicture;
    item.Stretched = picture->Stretched();
    item.KeepAspectRatio = picture->KeepAspectRatio();
    item.Center = picture->Center();
    if (plan.Field >= 0) {
      const TVariant v = FieldValue(plan.Field);
      TDataSet* rows = FFields[plan.Field].DataSet->Rows();
      // Depends on the FieldValue call above, which has filled in Column.
      const QByteArray bytes = rows && !v.IsEmpty() ? rows->Fields(FFields[plan.Field].Column).AsBytes() : QByteArray();
      item.Picture = TfrxPictureView::DecodePicture(bytes);
    } else if (!plan.Parts.isEmpty()) {
      QString path = ExpandText(plan.Parts, nullptr);
      // A relative path is taken from the folder of the report file, not from the current
      // directory of the program. A file that cannot be loaded leaves a null image.
      if (QFileInfo(path).isRelative() && !R.FileName().isEmpty())
        path = QFileInfo(R.FileName()).absolutePath() + QLatin1Char('/') + path;
      item.Picture = QImage(path);
    } else {
      item.Picture = picture->Picture();
    }
  } else if (auto* line = dynamic_cast<TfrxLineView*>(view)) {
    item.Kind = pkLine;
    (void)line;
  } else if (auto* shape = dynamic_cast<TfrxShapeView*>(view)) {
    item.Kind = pkShape;
    item.Shape = shape->Shape();
    item.Curve = shape->Curve();
  } else if (dynamic_cast<TfrxSubreport*>(view)) {
    ok = false;
  } else {
    item.Kind = pkCustom;
    // The data must be set before the size and the paint step are read from the view, as it may
    // change both.
    view->GetData(plan.Field >= 0 ? FieldValue(plan.Field) : TVariant());
    // The data step may size the view (a code's modules); its place stays.
    item.Rect.setSize(QSizeF(view->Width(), view->Height()));
    item.Paint = view->Paint();
    ok = bool(item.Paint) || item.Frame.Typ || item.Fill != clNone;
  }
  return item;
}

void TReportPreparer::Place(QList<TPreparedItem>& items, double y) {
  const double x = FModel->Page->LeftMargin() * frxPixelsPerMM;
  for (TPreparedItem& item : items) {
    // Shifts the item by the left margin and by y. The items are then moved out and the list is
    // emptied, so a caller must not expect to find them there afterwards.
    item.Rect.translate(x, y);
    Page().Items.append(std::move(item));
  }
  items.clear();
}

QList<TPreparedItem> TReportPreparer::BuildItems(TfrxBand* band, QList<TfrxSubreport*>* subreports, bool events) {
  QList<TPreparedItem> items;
  for (TfrxComponent* c : band->Objects()) {
    auto* view = dynamic_cast<TfrxView*>(c);
    if (!view) continue;
    // Off when a band is built again for a new page: the scripts have already run for this row and
    // must not run twice. The visibility test comes after OnBeforePrint, so that a script can hide
    // the view.
    if (events) {
      if (R.OnBeforePrint) R.OnBeforePrint(view);
      CallEvent(view->OnBeforePrint(), view);
    }
    if (!view->Visible()) continue;
    if (auto* s = dynamic_cast<TfrxSubreport*>(view); s && subreports) subreports->append(s);
    bool ok = false;
    TPreparedItem item = MakeItem(view, ok);
    if (events) CallEvent(view->OnAfterData(), view);
    if (ok) items.append(std::move(item));
  }
  return items;
}

bool TReportPreparer::PrintBand(TfrxBand* band, double fixedY) {
  if (!band) return false;
  // A negative fixedY means the band flows at FCurY. The new page is skipped while this one holds
  // no data yet, which avoids an empty page.
  if (fixedY < 0 && band->StartNewPage() && FCurY > FDataTop) NewPage();
  CallEvent(band->OnBeforePrint(), band);
  TfrxBand* child = band->ChildName().isEmpty() ? nullptr : dynamic_cast<TfrxBand*>(R.FindObject(band->ChildName()));
  if (!band->Visible()) {
    // The child takes the place of the hidden band, but true is still not returned, as the band
    // itself was not printed.
    if (child && band->PrintChildIfInvisible()) PrintBand(child);
    return false;
  }
  QList<TfrxSubreport*> subreports;
  QList<TPreparedItem> items = BuildItems(band, &subreports, true);
  CallEvent(band->OnAfterData(), band);
  auto heightOf = [band](QList<TPreparedItem>& items) {
    // A band that does not stretch keeps its design height. Otherwise the lowest item decides,
    // which may also make the band shorter: bottoms at 20 and 49 give 49.
    if (!band->Stretched() || items.isEmpty()) return band->Height();
    double h = 0;
    for (const TPreparedItem& i : items) h = std::max(h, i.Rect.bottom());
    for (TPreparedItem& i : items)
      if (i.FillsBand) i.Rect.setBottom(h);
    return h;
  };
  double height = heightOf(items);
  // A band kept with its child moves to the next page with it when the two do not fit together.
  if (fixedY < 0 && child && band->KeepChild() && FCurY > FDataTop && FCurY + height <= FBottom + 0.01 &&
      FCurY + height + child->Height() > FBottom + 0.01 && FDataTop + height + child->Height() <= FBottom + 0.01)
    NewPage();
  if (fixedY >= 0) {
    Place(items, fixedY);
  } else {
    // What does not fit goes on the next page; a band that may split leaves its first lines here.
    while (FCurY + height > FBottom + 0.01 && (FCurY > FDataTop || band->AllowSplit())) {
      const double room = FBottom - FCurY;
      if (!band->AllowSplit() || room <= 0) {
        NewPage();
        // Page numbers read on the page the band lands on.
        if (FPageBands.contains(band)) {
          // No list is passed for subreports, because the first build has already collected them.
          items = BuildItems(band, nullptr, false);
          height = heightOf(items);
        }
        if (FCurY + height <= FBottom + 0.01) break;
        // A band that may not split and is taller than a whole page is printed here as it is;
        // going on would add pages without end.
        if (!band->AllowSplit()) break;
        continue;
      }
      QList<TPreparedItem> here, rest;
      for (const TPreparedItem& original : items) {
        TPreparedItem i = original;
        if (i.Rect.bottom() <= room) {
          here.append(i);
        } else if (i.Rect.top() >= room) {
          // What lies wholly below the cut moves up by the room used: with a room of 100, an item
          // at 130 starts at 30 on the next page.
          i.Rect.translate(0, -room);
          rest.append(i);
        } else if (i.Kind == pkText && i.Rotation == 0 && i.LineHeight > 0) {
          // With a room of 100, an item at 10, a gap of 2 and lines of 15, 88 is left and 5 whole
          // lines stay here.
          const int fit = std::max(0, int((room - i.Rect.top() - i.GapY) / i.LineHeight));
          TPreparedItem first = i, second = i;
          first.Lines = i.Lines.mid(0, fit);
          first.Wrapped = i.Wrapped.mid(0, fit);
          second.Wrapped = i.Wrapped.mid(fit);
          first.Rect.setHeight(room - i.Rect.top());
          second.Lines = i.Lines.mid(fit);
          second.Rect = QRectF(i.Rect.left(), 0, i.Rect.width(), second.Lines.size() * i.LineHeight + 2 * i.GapY);
          if (!first.Lines.isEmpty()) here.append(first);
          if (!second.Lines.isEmpty()) rest.append(second);
        } else {
          // Pictures, shapes and turned text cannot be cut, so they stay whole on this page even
          // when they reach past its bottom.
          here.append(i);
        }
      }
      // Not even one line fits on a fresh page (a font taller than the page): it goes as it is.
      if (here.isEmpty() && FCurY <= FDataTop + 0.01) break;
      // Must come before NewPage, as Place adds to the page that is current at the time.
      Place(here, FCurY);
      items = rest;
      height = 0;
      for (const TPreparedItem& i : items) height = std::max(height, i.Rect.bottom());
      NewPage();
      if (items.isEmpty()) break;
    }
    Place(items, FCurY);
    FCurY += height;
    // Page totals count a row on the page it went to.
    if (FNodeOf.contains(band)) Accumulate(band, true);
  }
  CallEvent(band->OnAfterPrint(), band);
  // A band that names itself as its child would otherwise print for ever.
  if (child && child != band) PrintBand(child);
  // Subreports run after the band and its child, from the current height. Only the data bands of
  // the named page are used; margins, headers and footers stay those of the page being printed.
  for (TfrxSubreport* s : subreports)
    for (TPageModel& m : FModels)
      if (m.IsSubreport && m.Page->Name().compare(s->PageName(), Qt::CaseInsensitive) == 0)
        for (TDataNode* n : m.Masters) RunNode(n);
  return true;
}

void TReportPreparer::KeepGroupTogether(TDataNode* node, int level, const QList<int>& rest, const QStringList& values) {
  // The outermost group opening here that asks to be kept on one page: when its rows (at their
  // design heights) would run past the page and it could fit on a fresh one, it starts one.
  int keep = -1;
  // Only groups from the first changed one inwards are opening here; outer ones are already under
  // way on this page.
  for (int g = level; g < node->Groups.size() && keep < 0; ++g)
    if (node->Groups[g].Header->KeepTogether()) keep = g;
  if (keep < 0 || FCurY <= FDataTop) return;
  TDataSet* rows = node->DataSet ? node->DataSet->Rows() : nullptr;
  int inGroup = 1;
  if (rows) {
    // Rows are read ahead until a group value up to the kept level differs. This moves the data
    // set, so it is put back on rest[0], the row about to be printed.
    for (int i = 1; i < rest.size(); ++i) {
      MoveTo(rows, rest[i]);
      bool same = true;
      for (int g = 0; g <= keep && same; ++g) same = VarToStr(Evaluate(node->Groups[g].Condition)) == values[g];
      if (!same) break;
      ++inGroup;
    }
    MoveTo(rows, rest[0]);
  }
  double height = 0;
  for (int g = keep; g < node->Groups.size(); ++g) {
    height += node->Groups[g].Header->Height();
    if (node->Groups[g].Footer) height += node->Groups[g].Footer->Height();
  }
  // Details are not part of the estimate. With a header and footer of 20 each and three rows of 15
  // it is 85: at 850 on a page ending at 910 the group moves, provided it fits below the headers
  // of a new page.
  height += inGroup * node->Band->Height();
  if (FCurY + height > FBottom + 0.01 && FDataTop + height <= FBottom + 0.01) NewPage();
}

void TReportPreparer::RunNode(TDataNode* node) {
  TDataSet* rows = node->DataSet ? node->DataSet->Rows() : nullptr;
  // Without a data set the band prints RowCount times. A data set that has no rows object counts
  // as empty.
  const int count = node->DataSet ? (rows ? rows->RecordCount() : 0) : node->Band->RowCount();
  const int savedRecNo = rows ? rows->RecNo() : 0;
  auto moveTo = [rows](int row) { MoveTo(rows, row); };
  // The rows the filter lets through; none, and the band with its header and footer is left out.
  QList<int> visible;
  visible.reserve(count);
  FCurrentNode = node;
  // The filter goes over the whole set first, since the header may only print once it is known
  // that some row remains.
  for (int row = 0; row < count; ++row) {
    moveTo(row);
    if (node->Filter < 0 || Evaluate(node->Filter).ToBoolean()) visible.append(row);
  }
  if (visible.isEmpty() && !node->Band->PrintIfDetailEmpty()) {
    if (rows) moveTo(std::max(0, savedRecNo - 1));
    return;
  }
  // Line starts again at every run, such as for each master row, while LineAbs counts on through
  // the whole pass.
  node->Line = 0;
  node->Running = true;
  FRunning.append(node);
  TDataNode* outerNode = FCurrentNode;
  FCurrentNode = node;
  ResetAggregates(node->Footer);
  // A header kept with the data does not stay alone at the foot of a page.
  if (node->Header && node->Band->KeepHeader() && FCurY > FDataTop) {
    const double together = node->Header->Height() + node->Band->Height();
    if (FCurY + together > FBottom + 0.01 && FDataTop + together <= FBottom + 0.01) NewPage();
  }
  PrintBand(node->Header);
  int previous = -1;
  for (int v = 0; v < visible.size(); ++v) {
    const int row = visible[v];
    moveTo(row);
    FCurrentNode = node;
    QStringList values;
    for (const TGroup& g : node->Groups) values.append(VarToStr(Evaluate(g.Condition)));
    int changed = -1;
    // Finds the outermost group whose value differs from the last row. All groups inside it are
    // closed and opened too, even if their own values are the same: a city that recurs under a new
    // country starts a new group.
    for (int g = 0; g < node->Groups.size() && changed < 0; ++g)
      if (previous < 0 || values[g] != node->Groups[g].Last) changed = g;
    if (changed >= 0) {
      if (previous >= 0) {
        // Group footers print on the last row of the group they close, so their fields show that
        // group and not the next. They go from the innermost outwards.
        moveTo(previous);
        for (int g = int(node->Groups.size()) - 1; g >= changed; --g) PrintBand(node->Groups[g].Footer);
        moveTo(row);
      }
      KeepGroupTogether(node, changed, visible.mid(v), values);
      for (int g = changed; g < node->Groups.size(); ++g) {
        node->Groups[g].Last = values[g];
        // Cleared after the old footer has printed and before the first row of the new group is
        // added.
        ResetAggregates(node->Groups[g].Footer);
        PrintBand(node->Groups[g].Header);
      }
    }
    ++node->Line;
    ++node->LineAbs;
    FCurrentNode = node;
    Accumulate(node->Band, false);
    PrintBand(node->Band);
    for (TDataNode* detail : node->Details) {
      RunNode(detail);
      // A detail may step through the same data set, so the row is restored before the next detail
      // or group footer reads it.
      moveTo(row);
    }
    previous = row;
  }
  if (previous >= 0) {
    // The loop leaves the last groups open. They are closed on the last visible row, before the
    // footer of the node.
    moveTo(previous);
    FCurrentNode = node;
    for (int g = int(node->Groups.size()) - 1; g >= 0; --g) PrintBand(node->Groups[g].Footer);
  }
  PrintBand(node->Footer);
  FRunning.removeAll(node);
  node->Running = false;
  FCurrentNode = outerNode;
  if (rows) moveTo(std::max(0, savedRecNo - 1));
}

void TReportPreparer::Pass() {
  // Pages prepared before (PrepareReport without clearing) stay; this report's follow them.
  while (R.FPrepared.Count() > FFirstPage) R.FPrepared.Pages.removeLast();
  ReadAllAttributes(R);
  for (TAggregate& a : FAggregates) a.Sum = 0, a.Count = 0, a.Min = a.Max = TVariant();
  for (auto& n : FNodes) {
    n->Line = n->LineAbs = 0;
    for (TGroup& g : n->Groups) g.Last.clear();
  }
  // Set once for the whole pass, so page numbers run on from one template page to the next.
  FPageNo = 0;
  FRunning.clear();
  FCurrentNode = nullptr;
  // The script's main block runs in each pass, after the attributes are reread, so what it sets up
  // is there for the events that follow.
  FEngine->Execute();
  CallEvent(R.Attribute(QStringLiteral("OnStartReport")), &R);
  for (TPageModel& model : FModels) {
    if (model.IsSubreport) continue;
    FModel = &model;
    FTitleDone = false;
    StartPage();
    for (TDataNode* n : model.Masters) RunNode(n);
    PrintBand(model.Summary);
    EndPage(true);
  }
  CallEvent(R.Attribute(QStringLiteral("OnStopReport")), &R);
  FModel = nullptr;
}

bool TReportPreparer::Run() {
  FFirstPage = R.FPrepared.Count();
  try {
    ReadAllAttributes(R);
    if (R.Pages().isEmpty()) throw TStop{QStringLiteral("The report has no page")};
    Plan();
    RegisterHost();
    FEngine->SetText(GenerateProgram());
    if (!FEngine->Compile()) throw TStop{QStringLiteral("%1 at %2").arg(FEngine->ErrorMsg(), FEngine->ErrorPos())};
    PrepareExpressions();
    // Can be decided only now, since planning and translating the script are what reveal whether
    // the total page count is used.
    const bool doublePass = FRefs.UsesTotalPages || R.BoolAttr(QStringLiteral("EngineOptions.DoublePass"), false);
    FTotalPages = 0;
    Pass();
    if (doublePass) {
      // Counts only the pages made by this report. The second pass lays everything out again with
      // that number in place.
      FTotalPages = R.FPrepared.Count() - FFirstPage;
      Pass();
    }
    return true;
  } catch (const TStop& s) {
    FError = s.Message;
  } catch (const TScriptError& e) {
    FError = e.Message;
  } catch (const Exception& e) {
    FError = e.Message();
  }
  return false;
}
