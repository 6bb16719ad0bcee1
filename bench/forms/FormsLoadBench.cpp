// Loading a large generated forms.xml (200 forms of 20 attribute-rich control elements each)
// against pugixml parsing the same file alone, in the same run; prints the ratio (target <= 3).
// Control creation joins the measurement once the control classes load.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "forms/FormLoader.h"
#include "forms/FormsDocument.h"
#include "forms/TAForm.h"
#include "platform/vcl/Forms.h"

namespace {

// Seconds per iteration under the keys "parse" and "load". Each benchmark appends to its own list,
// and main takes the medians once both have run.
std::map<std::string, std::vector<double>> Samples;
// Set by main before the benchmarks start. Both sides read this one file, so the ratio compares
// equal input.
QString FormsXml;

QByteArray GenerateFormsXml(int forms, int elementsPerForm) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<main>\r\n";
  const char* classes[] = {"TdbEdit", "TdbLabel", "TdbButton", "TdbComboBox", "TdbCheckBox"};
  for (int f = 0; f < forms; ++f) {
    xml += QStringLiteral(
               "  <frmForm%1 Caption=\"Form %1 &amp; details\" Width=\"800\" Height=\"600\" "
               "Position=\"poScreenCenter\" BorderStyle=\"bsSingle\" BorderIcons=\"[biSystemMenu,biMinimize]\" "
               "Sizeable=\"True\" Color=\"-16777201\" KeyPreview=\"True\" dbOnShow=\"Form%1Show\" "
               "dbOnClose=\"Form%1Close\" ScriptEnabled=\"True\">\r\n")
               .arg(f)
               .toUtf8();
    // Controls sit four to a row and their classes repeat every five: element 7 is a TdbButton (7
    // % 5 = 2) at Left 10 + 3 * 130 = 400 and Top 10 + 1 * 30 = 40.
    for (int e = 0; e < elementsPerForm; ++e) {
      xml += QStringLiteral(
                 "    <%1 Name=\"ctl%2_%3\" Left=\"%4\" Top=\"%5\" Width=\"120\" Height=\"21\" "
                 "TabOrder=\"%3\" Caption=\"Field %3&#13;&#10;of form %2\" Hint=\"\" dbTable=\"orders\" "
                 "dbField=\"field_%3\" dbFilter=\"(=\" dbAnchors=\"2200\" FontName=\"Tahoma\" "
                 "FontSize=\"8\" FontStyle=\"0\" FontColor=\"0\" Color=\"-16777211\" TabStop=\"True\" "
                 "dbEnabled=\"True\" dbOnChange=\"\" dbOnClick=\"\"/>\r\n")
                 .arg(QLatin1String(classes[e % 5]))
                 .arg(f)
                 .arg(e)
                 .arg(10 + (e % 4) * 130)
                 .arg(10 + (e / 4) * 30)
                 .toUtf8();
    }
    xml += QStringLiteral("  </frmForm%1>\r\n").arg(f).toUtf8();
  }
  xml += "</main>\r\n";
  return xml;
}

// Walks a copy of the component list, so that deleting a form cannot disturb the iteration.
// Components that are not forms stay.
void FreeLoadedForms() {
  for (TComponent* c : QList<TComponent*>(Application->ComponentList()))
    if (dynamic_cast<TForm*>(c)) delete c;
}

void BM_PugixmlParse(benchmark::State& state) {
  const std::string path = FormsXml.toStdString();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    pugi::xml_document doc;
    const bool ok = bool(doc.load_file(path.c_str()));
    // Read before the result is checked and before doc is destroyed, so freeing the tree is not
    // counted.
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ok) {
      state.SkipWithError("pugixml could not parse the file");
      return;
    }
    state.SetIterationTime(seconds);
    Samples["parse"].push_back(seconds);
  }
}

void BM_LoadForms(benchmark::State& state) {
  for (auto _ : state) {
    // The main form is built before the clock starts and the forms are freed after it is read, so
    // only LoadForms is timed. Freeing on each pass also keeps forms from piling up between
    // iterations.
    auto* mainForm = new TAForm(Application);
    QElapsedTimer timer;
    timer.start();
    LoadForms(mainForm, FormsXml);
    const double seconds = timer.nsecsElapsed() / 1e9;
    FreeLoadedForms();
    state.SetIterationTime(seconds);
    Samples["load"].push_back(seconds);
  }
}

// The fixed count gives 30 samples per side in a plain run, and manual time makes the library
// report the seconds set in the loop.
BENCHMARK(BM_PugixmlParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_LoadForms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// With an even count this is the upper middle value: index 15 of 30 sorted samples. An empty list
// gives 0, which main treats as a failure.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!Application) Application = new TApplication(nullptr);
  QTemporaryDir dir;
  FormsXml = dir.filePath(QStringLiteral("forms.xml"));
  QFile file(FormsXml);
  if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) return 1;
  file.write(GenerateFormsXml(200, 20));
  // Closing flushes the buffered bytes, so both readers find the whole file on disk.
  file.close();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double parse = Median(Samples["parse"]);
  const double load = Median(Samples["load"]);
  // A zero median means a side left no samples, as when parsing failed or a filter argument
  // skipped it. Stopping here also keeps the ratio from dividing by zero.
  if (parse <= 0 || load <= 0) return 1;
  std::printf(
      "forms.xml of 200 forms x 20 elements (%.1f MB): LoadForms %.2f ms, pugixml parse %.2f ms, "
      "ratio %.2f (target <= 3)\n",
      double(QFileInfo(FormsXml).size()) / 1e6, load * 1000, parse * 1000, load / parse);
  return 0;
}
