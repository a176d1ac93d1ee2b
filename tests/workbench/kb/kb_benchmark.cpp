// kb_benchmark.cpp: load times of the knowledge-base document that must grow about linearly:
// a description file with many top-level comments, first imports of texts with many types, and
// imports of long inheritance chains; and the opening of folders whose types have a graphic
// kind (GR_NOEUD), with and without their description, beside the same folders with plain
// types. Built beside the tests, run by hand:
//   build/bin/vide_kb_benchmark [scale [runs]]   (scale 1 = the sizes below, 0.1 for a quick look;
//   runs of each opening, 3 by default)
#include "kb/vrlkb.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The shortest of three timed runs of `run`, in seconds.
double seconds(const std::function<void()>& run) {
  double best = 0;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (i == 0 || t < best) best = t;
  }
  return best;
}

/// For each size, lets `prepare(size)` make the input and answer what to time, then prints the
/// time and the ratios to the first size.
void series(const char* what, const std::vector<long>& sizes,
            const std::function<std::function<void()>(long)>& prepare) {
  std::printf("%s\n", what);
  double first = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const double t = seconds(prepare(sizes[i]));
    if (i == 0) first = t;
    std::printf("  %9ld: %8.3f s   size x%-5.1f time x%.1f\n", sizes[i], t, double(sizes[i]) / double(sizes[0]),
                first > 0 ? t / first : 0.0);
  }
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

/// A folder's text of `types` types, each with one attribute, after `shape` (" GR_NOEUD" or
/// nothing).
std::string typesText(long types, const char* shape) {
  std::string text;
  for (long i = 0; i < types; ++i)
    text += "TYPE C_" + std::to_string(i) + shape + " ;\n  ATTRIBUT\n    debit DOMAINE REEL PAR_DEFAUT 0.0 ;\n";
  return text;
}

/// For each size, opens (`CVrlKB::load`) the folders that `prepare(size)` wrote in `folder`
/// and names, the runs of the folders taking turns, and prints the shortest time of each with
/// its ratio to that of the first folder.
void sideBySide(const char* what, const std::vector<long>& sizes, const std::string& folder,
                const std::function<std::vector<std::string>(long)>& prepare, int runs) {
  std::printf("%s\n", what);
  for (long size : sizes) {
    const std::vector<std::string> names = prepare(size);
    std::vector<double> best(names.size(), 0);
    for (int run = 0; run < runs; ++run) {
      for (size_t i = 0; i < names.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        {
          CVrlKB kb;
          if (!kb.load(folder.c_str(), names[i].c_str()))
            std::fprintf(stderr, "%s: %s\n", names[i].c_str(), CLogManager::instance()->text().toLocal8Bit().constData());
        }
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (run == 0 || t < best[i]) best[i] = t;
        CLogManager::instance()->clear();
      }
    }
    for (size_t i = 0; i < names.size(); ++i)
      std::printf("  %9ld %-10s %8.3f s   x%.2f\n", size, names[i].c_str(), best[i], best[i] / best[0]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  auto sized = [&](long n) { return long(double(n) * scale); };
  if (!loadKeywordTables(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml")) {
    std::fprintf(stderr, "no keyword dictionary beside the program: build first\n");
    return 1;
  }
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();

  series("Loading a folder whose description has top-level comments:", {sized(100000), sized(1000000)},
         [&](long comments) -> std::function<void()> {
           writeFile(folder + "/Comments.vl", "TYPE A ;\n");
           std::string bdc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
           for (long i = 0; i < comments; ++i) bdc += "<!-- comment " + std::to_string(i) + " -->\n";
           bdc += "<BDC><NOM>Comments</NOM></BDC>\n";
           writeFile(folder + "/Comments.bdc", bdc);
           return [&] {
             CVrlKB kb;
             kb.load(folder.c_str(), "Comments");
             CLogManager::instance()->clear();
           };
         });

  std::string text;
  series("First import of a text with unrelated types:", {sized(20000), sized(80000)},
         [&](long types) -> std::function<void()> {
           text.clear();
           for (long i = 0; i < types; ++i) text += "TYPE T" + std::to_string(i) + " ;\n  ATTRIBUT a DOMAINE REEL ;\n";
           return [&] {
             CVrlKB kb;
             kb.readText(text.c_str(), false);
           };
         });

  series("Import of a chain of types, each a kind of the one before:", {sized(5000), sized(10000), sized(20000)},
         [&](long types) -> std::function<void()> {
           text = "TYPE T0 ;\n";
           for (long i = 1; i < types; ++i)
             text += "TYPE T" + std::to_string(i) + " SORTE_DE T" + std::to_string(i - 1) + " ;\n";
           return [&] {
             CVrlKB kb;
             kb.readText(text.c_str(), false);
           };
         });
  CVrlKB described;
  series("Import again of a text whose types are all described, in the reverse of their order:",
         {sized(5000), sized(10000), sized(20000)}, [&](long types) -> std::function<void()> {
           text.clear();
           for (long i = 0; i < types; ++i) text += "TYPE T" + std::to_string(i) + " ;\n";
           described.reset();
           described.readText(text.c_str(), false);
           std::vector<CVrlClass*> order;
           for (auto& [name, cls] : described.classes) {
             cls->kind = 1;
             order.insert(order.begin(), cls.get());
           }
           described.setXmlClassOrder(order);
           return [&] { described.readText(text.c_str(), false); };
         });

  sideBySide("Opening folders of types with a graphic kind (Graphic), also described (Described), beside plain "
             "types (Plain):",
             {sized(64000), sized(200000)}, folder,
             [&](long types) -> std::vector<std::string> {
               writeFile(folder + "/Plain.vl", typesText(types, ""));
               const std::string graphic = typesText(types, " GR_NOEUD");
               writeFile(folder + "/Graphic.vl", graphic);
               // The description as the workbench saves it: a TYPE element with its default
               // variant for every type.
               CVrlKB kb;
               kb.load(folder.c_str(), "Graphic");
               kb.name = "Described";
               kb.texts[CVrlKB::TEXT_FILE_NAME] = "Described";
               if (!kb.save(graphic, true, -1)) std::fprintf(stderr, "the described folder cannot be written\n");
               CLogManager::instance()->clear();
               return {"Plain", "Graphic", "Described"};
             },
             runs);
  return 0;
}
