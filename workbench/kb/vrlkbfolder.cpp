// vrlkbfolder.cpp: the knowledge-base folder: the Varlan text (.vl), the description (.bdc)
// and the icon folder with the images and symbols of the variants, layers and QZM icon.
#include "kb/vrlkb.h"

#include "kb/bdcxml.h"
#include "kb/bytesfile.h"
#include "kb/precompiler.h"
#include "kb/savetranslation.h"
#include "utils/configuration.h"
#include "utils/logmanager.h"
#include "utils/progress.h"
#include "utils/sysutils.h"
#include "utils/xmlparser.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sstream>

namespace {

/// Base name of the knowledge base's own icon and symbol.
constexpr char kQzm[] = "QZM";
/// The older icon folder of a knowledge-base folder.
constexpr char kOldIconsFolder[] = "icons";

/// `name` inside `directory`; `name` alone when no directory is known.
QString inFolder(const QString& directory, const QString& name) {
  return directory.isEmpty() ? name : directory + QLatin1Char('/') + name;
}

/// The extension of an image file: a Windows bitmap begins with 'B' ("BM"), any other image
/// is an icon.
const char* imageExtension(const std::vector<char>& image) { return image.front() == 'B' ? ".bmp" : ".ico"; }

void logError(const QString& french, const QString& english) {
  CLogManager::instance()->error(messageText(french, english));
}

/// Writes the icon-folder files of one save, carrying on past a failure so that every
/// failure is reported.
class CIconWriter {
 public:
  CIconWriter(QString folder, bool keepExisting) : folder_(std::move(folder)), keep_(keepExisting) {}

  /// Writes `bytes`, when not empty, as the file `name` with `extension`; a null `extension`
  /// is chosen from the image's first byte.
  void write(const std::string& name, const char* extension, const std::vector<char>& bytes) {
    if (bytes.empty() || name.empty()) return;
    const QString file = fromLatin1(name) + QLatin1String(extension ? extension : imageExtension(bytes));
    if (!isPlainFileName(name)) {
      logError(QStringLiteral("Nom de fichier refusé '%1', un nom simple du dossier des icônes est attendu")
                   .arg(file),
               QStringLiteral("File name '%1' refused, a plain name of the icon folder is expected").arg(file));
      ok_ = false;
      return;
    }
    const QString path = inFolder(folder_, file);
    QString reason;
    if (!writeBytesFile(path, bytes, keep_, &reason)) {
      logError(QStringLiteral("Erreur à l'écriture de %1 : %2").arg(path, reason),
               QStringLiteral("Error writing %1: %2").arg(path, reason));
      ok_ = false;
    }
  }
  /// False once a file was refused or could not be written.
  bool ok() const { return ok_; }

 private:
  QString folder_;  ///< The icon folder.
  bool keep_;       ///< Existing files are kept.
  bool ok_ = true;  ///< See `ok`.
};

/// Opens `file` and writes `bytes` into it, out of the write buffer too: the commit does not
/// see an error of the last buffered write (a full disk, say). False, with a logged message,
/// on failure.
bool writeWhole(QSaveFile& file, const std::string& bytes) {
  QString reason;
  if (!file.open(QIODevice::WriteOnly))
    reason = file.errorString();
  else if (writeToFile(file, QByteArrayView(bytes.data(), qsizetype(bytes.size())), &reason))
    return true;
  logError(QStringLiteral("Erreur à l'écriture de %1 : %2").arg(file.fileName(), reason),
           QStringLiteral("Error writing %1: %2").arg(file.fileName(), reason));
  file.cancelWriting();
  return false;
}

/// Replaces the old file by the one written; false, with a logged message, on failure.
bool commit(QSaveFile& file) {
  if (file.commit()) return true;
  logError(QStringLiteral("Erreur à l'écriture de %1 : %2").arg(file.fileName(), file.errorString()),
           QStringLiteral("Error writing %1: %2").arg(file.fileName(), file.errorString()));
  return false;
}

}  // namespace

std::string CVrlKB::iconsDirectory() const {
  const std::string& folder = texts[TEXT_DIRECTORY];
  const std::string name = oldIconsFolder ? std::string(kOldIconsFolder) : texts[TEXT_FILE_NAME];
  return folder.empty() ? name : folder + '/' + name;
}

void CVrlKB::loadVariantImages(CGraphVariant* variant) {
  const std::string& name = variant->iconFile;
  if (name.empty() || !isPlainFileName(name)) return;
  const QString base = inFolder(fromLatin1(iconsDirectory()), fromLatin1(name));
  if (pathKind(base + ".bmp") == 1)
    readBytesFile(base + ".bmp", variant->iconData);
  else if (pathKind(base + ".ico") == 1)
    readBytesFile(base + ".ico", variant->iconData);
  else
    variant->iconData.clear();
  if (pathKind(base + ".sym") == 1)
    readBytesFile(base + ".sym", variant->symbolData);
  else
    variant->symbolData.clear();
}

void CVrlKB::loadLayerImage(CLayer* layer) {
  const std::string& name = layer->imageFile;
  if (name.empty() || !isPlainFileName(name)) return;
  const QString path = inFolder(fromLatin1(iconsDirectory()), fromLatin1(name) + ".bmp");
  if (pathKind(path) == 1) readBytesFile(path, layer->imageData);
}

bool CVrlKB::load(const char* directory, const char* fileName) { return loadFolder(directory, fileName, nullptr); }

bool CVrlKB::load(const char* directory, const char* fileName, std::string_view text) {
  return loadFolder(directory, fileName, &text);
}

bool CVrlKB::loadFolder(const char* directory, const char* fileName, const std::string_view* text) {
  texts[TEXT_DIRECTORY] = directory ? directory : "";
  texts[TEXT_FILE_NAME] = fileName ? fileName : "";
  const QString folder = fromLatin1(texts[TEXT_DIRECTORY]);
  const QString name = fromLatin1(texts[TEXT_FILE_NAME]);
  const QString vlPath = inFolder(folder, name + ".vl");

  // Every part is read even after a failure, so that a save keeps all that could be read;
  // the answer is false when a part failed.
  bool loaded = true;
  std::string precompiled;
  const QByteArray localPath = vlPath.toLocal8Bit();
  const std::string_view input = text ? *text : std::string_view(localPath.constData(), size_t(localPath.size()));
  // Progress: the preprocessor, then the reader.
  bool precompiledWhole;
  {
    const CProgressPart precompiling(0, 0.5);
    precompiledWhole = runPrecompiler(input, text == nullptr, CPrecompDefinitions(), precompiled);
  }
  if (!precompiledWhole) {
    logError(QStringLiteral("Erreur à la précompilation de %1").arg(vlPath),
             QStringLiteral("Error precompiling %1").arg(vlPath));
    loaded = false;
  } else {
    const CProgressPart reading(0.5, 1);
    if (!readBuffer(precompiled)) {
      // A text read with errors or an inheritance loop still declares its types.
      logError(QStringLiteral("Erreur à la lecture de %1").arg(vlPath), QStringLiteral("Error reading %1").arg(vlPath));
      loaded = false;
    }
  }

  const QString bdcPath = inFolder(folder, name + ".bdc");
  xmlEncoding = 0;
  if (pathKind(bdcPath) == 1) {
    CXMLParser parser;
    if (!parser.parseFile(bdcPath) || !readXml(parser.root())) {
      logError(QStringLiteral("Erreur à la lecture de %1").arg(bdcPath),
               QStringLiteral("Error reading %1").arg(bdcPath));
      return false;
    }
    xmlEncoding = parser.root()->document()->readEncoding();
  }

  oldIconsFolder = pathKind(inFolder(folder, name)) <= 0 && pathKind(inFolder(folder, kOldIconsFolder)) == 2;
  for (CVrlClass* cls : xmlClasses) {
    loadVariantImages(&cls->defaultVariant);
    for (const auto& variant : cls->variants) loadVariantImages(variant.get());
  }
  for (const auto& layer : layers) loadLayerImage(layer.get());
  CGraphVariant qzm;
  qzm.iconFile = kQzm;
  loadVariantImages(&qzm);
  qzmImage = std::move(qzm.iconData);
  qzmSymbol = std::move(qzm.symbolData);
  return loaded;
}

bool CVrlKB::save(std::string_view text, bool withXml, int mode) {
  const QString folder = fromLatin1(texts[TEXT_DIRECTORY]);
  const QString name = fromLatin1(texts[TEXT_FILE_NAME]);
  if (name.isEmpty()) {
    logError(QStringLiteral("Enregistrement impossible : la BdC n'a pas de nom de fichier"),
             QStringLiteral("Cannot save: the knowledge base has no file name"));
    return false;
  }

  // Both files are built and written aside before either replaces its old version.
  std::string vlBytes;
  if (mode != 0 && textEncoding == 3) vlBytes = "\xEF\xBB\xBF";
  vlBytes += text;
  std::string bdcBytes;
  if (withXml) {
    std::ostringstream out;
    if (!writeXml(out, mode == 0)) {
      logError(QStringLiteral("Erreur à la construction de la description de la BdC"),
               QStringLiteral("Error building the description of the knowledge base"));
      return false;
    }
    bdcBytes = out.str();
  }
  const QString vlPath = inFolder(folder, name + ".vl");
  QSaveFile vlFile(vlPath);
  QSaveFile bdcFile(inFolder(folder, name + ".bdc"));
  if (!writeWhole(vlFile, vlBytes) || (withXml && !writeWhole(bdcFile, bdcBytes))) return false;
  // Should the description not replace its old version once the text has, the old text comes
  // back, so that the two files always belong together.
  std::vector<char> oldVl;
  const bool vlExisted = withXml && pathKind(vlPath) == 1;
  const bool vlKept = vlExisted && readBytesFile(vlPath, oldVl);
  if (!commit(vlFile)) return false;
  if (withXml && !commit(bdcFile)) {
    const bool restored = vlKept ? writeBytesFile(vlPath, oldVl, false) : !vlExisted && QFile::remove(vlPath);
    if (!restored)
      logError(QStringLiteral("Le fichier %1 ne correspond plus à la description").arg(vlPath),
               QStringLiteral("The file %1 no longer matches the description").arg(vlPath));
    return false;
  }
  if (mode == 0) return true;

  const QString icons = fromLatin1(iconsDirectory());
  if (!QDir().mkpath(icons)) {
    logError(QStringLiteral("Impossible de créer le dossier %1").arg(icons),
             QStringLiteral("Cannot create the folder %1").arg(icons));
    return false;
  }
  CIconWriter writer(icons, mode < 0);
  // File names are texts of the description: a translated copy takes translated names.
  for (const CVrlClass* cls : xmlClasses) {
    const std::string icon = translateValueForSave(cls->defaultVariant.iconFile);
    writer.write(icon, nullptr, cls->defaultVariant.iconData);
    writer.write(icon, ".sym", cls->defaultVariant.symbolData);
    // Every variant's image too: loading read them all.
    for (const auto& variant : cls->variants) {
      const std::string variantIcon = translateValueForSave(variant->iconFile);
      writer.write(variantIcon, nullptr, variant->iconData);
      writer.write(variantIcon, ".sym", variant->symbolData);
    }
  }
  for (const auto& layer : layers) writer.write(translateValueForSave(layer->imageFile), ".bmp", layer->imageData);
  writer.write(kQzm, nullptr, qzmImage);
  writer.write(kQzm, ".sym", qzmSymbol);
  return writer.ok();
}
