// Tests of graphic variants and connection points: what is written for which settings,
// reading rules, and the refusal of icon file names that are not plain names.
#include "kb/cnxpoint.h"
#include "kb/graphvariant.h"
#include "kb/layer.h"

#include "kbtest.h"

#include <functional>

namespace {

// The anonymous namespace keeps this constant local, so the one of the same name in the elements
// tests does not clash.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The tags and words expected below come from the dictionary loaded here, and the language is put
// back to French after each test because it outlives them.
class GraphVariantTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(kbtest::kShippedDictionary); }
  void TearDown() override { kbtest::setXmlEnglish(false); }
};

struct WriteCase {
  const char* name;
  // It is applied to a fresh variant, so a case names just the fields that matter and the others
  // stay unset.
  std::function<void(CGraphVariant&)> set;
  // True for a variant of a node, false for one of a link. It decides between icon colours and
  // link settings.
  bool nodeShape;
  bool isDefault;
  const char* expect;  ///< Children of the root, as written.
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class VariantWriteTest : public GraphVariantTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(VariantWriteTest, Writes) {
  // A default variant has no name, and its element carries none.
  CGraphVariant v(GetParam().isDefault ? "" : "v");
  GetParam().set(v);
  const std::string text = kbtest::writeUnder("T", [&](CXMLNode* root) {
    // The return value is true even when nothing was written, as in the first case, so it does not
    // tell whether an element was added.
    EXPECT_TRUE(v.writeXml(root, false, GetParam().nodeShape, GetParam().isDefault));
  });
  const std::string children = GetParam().expect;
  // A root without children is written as a self-closing tag, which needs its own expected text.
  EXPECT_EQ(text, kHeader + (children.empty() ? "<T/>\n" : "<T>\n" + children + "</T>\n"));
}

// Unset numbers are -1, which leaves 0 free as a real setting: a named variant writes a width of
// 0, and text position 0 is HAUT. A default variant is stricter, and a colour alone does not bring
// it into the file.
INSTANTIATE_TEST_SUITE_P(
    Rules, VariantWriteTest,
    ::testing::Values(
        WriteCase{"DefaultWithColourOnly", [](CGraphVariant& v) { v.foregroundColor = 0xFF; }, true,
                  true, ""},
        // In the default variant only colours and widths of 1 or more are written.
        WriteCase{"DefaultWithIcon",
                  [](CGraphVariant& v) {
                    // The icon file is what makes the default variant appear, since the case above
                    // sets a colour without it and writes nothing. The colour 0 and the width 0
                    // are then dropped, while 0x10 comes out as 000010.
                    v.iconFile = "pompe";
                    v.foregroundColor = 0;
                    v.lineWidth = 0;
                    v.backgroundColor = 0x10;
                  },
                  true, true,
                  "\t<VARIANTE_GRAPHIQUE_DEFAUT>\n\t\t<ICONE>\n\t\t\t<COULEUR_FOND>000010</COULEUR_FOND>\n"
                  "\t\t\t<FICHIER>pompe</FICHIER>\n\t\t</ICONE>\n\t</VARIANTE_GRAPHIQUE_DEFAUT>\n"},
        WriteCase{"LineWidthZero", [](CGraphVariant& v) { v.lineWidth = 0; }, true, false,
                  "\t<VARIANTE_GRAPHIQUE>\n\t\t<NOM>v</NOM>\n\t\t<ICONE>\n"
                  "\t\t\t<EPAISSEUR_TRAIT>0</EPAISSEUR_TRAIT>\n\t\t</ICONE>\n\t</VARIANTE_GRAPHIQUE>\n"},
        WriteCase{"TextPositionOnly", [](CGraphVariant& v) { v.textPosition = 0; }, true, false,
                  "\t<VARIANTE_GRAPHIQUE>\n\t\t<NOM>v</NOM>\n\t\t<TEXTE>\n"
                  "\t\t\t<POSITION_TEXTE>HAUT</POSITION_TEXTE>\n\t\t</TEXTE>\n\t</VARIANTE_GRAPHIQUE>\n"},
        // A link's variant has no icon colours; its link settings come in a fixed order.
        WriteCase{"LinkSettings",
                  [](CGraphVariant& v) {
                    // This icon colour must not show up. The COULEUR_PPLAN expected below comes
                    // from linkColor: the same tag serves foregroundColor inside ICONE and
                    // linkColor inside LIEN_VG.
                    v.foregroundColor = 1;
                    v.arrowStyle = 10;
                    v.linkColor = 0xABCDEF;
                    v.linkWidth = 3;
                    v.linkStyle = 2;
                  },
                  false, false,
                  "\t<VARIANTE_GRAPHIQUE>\n\t\t<NOM>v</NOM>\n\t\t<LIEN_VG>\n"
                  "\t\t\t<STYLE_LIEN>TIRET_DOT</STYLE_LIEN>\n\t\t\t<EPAISSEUR_LIEN>3</EPAISSEUR_LIEN>\n"
                  "\t\t\t<COULEUR_PPLAN>ABCDEF</COULEUR_PPLAN>\n"
                  "\t\t\t<STYLE_FLECHE>LIGNE_QUATRE_POINTS_LIGNE</STYLE_FLECHE>\n\t\t</LIEN_VG>\n"
                  "\t</VARIANTE_GRAPHIQUE>\n"},
        WriteCase{"LinkDefaultWithIconFile", [](CGraphVariant& v) { v.iconFile = "t"; }, false, true,
                  "\t<VARIANTE_GRAPHIQUE_DEFAUT>\n\t\t<ICONE>\n\t\t\t<FICHIER>t</FICHIER>\n"
                  "\t\t</ICONE>\n\t</VARIANTE_GRAPHIQUE_DEFAUT>\n"},
        // Two colours in one element: each call of colorToHex gives its own text.
        WriteCase{"ColoursAndText",
                  [](CGraphVariant& v) {
                    v.foregroundColor = 0x123456;
                    v.backgroundColor = 0x654321;
                    v.textColor = 255;
                    v.format = "%s";
                    // Each parameter gets its own PARAMETRES element after the format, in the
                    // order of the vector.
                    v.parameters = {"a", "b + 1"};
                    v.blinkPeriod = 7;
                  },
                  true, false,
                  "\t<VARIANTE_GRAPHIQUE>\n\t\t<NOM>v</NOM>\n\t\t<ICONE>\n"
                  "\t\t\t<COULEUR_PPLAN>123456</COULEUR_PPLAN>\n\t\t\t<COULEUR_FOND>654321</COULEUR_FOND>\n"
                  "\t\t</ICONE>\n\t\t<TEXTE>\n\t\t\t<EXPRESSION>\n\t\t\t\t<FORMAT>%s</FORMAT>\n"
                  "\t\t\t\t<PARAMETRES>a</PARAMETRES>\n\t\t\t\t<PARAMETRES>b + 1</PARAMETRES>\n"
                  "\t\t\t</EXPRESSION>\n\t\t\t<COULEUR_TEXTE>0000FF</COULEUR_TEXTE>\n\t\t</TEXTE>\n"
                  "\t\t<PERIODE_CLIGN>7</PERIODE_CLIGN>\n\t</VARIANTE_GRAPHIQUE>\n"},
        WriteCase{"InheritedShortForm",
                  [](CGraphVariant& v) {
                    // Once a variant inherits, the name and the type it comes from are written and
                    // its own settings are left out.
                    v.inheritedFrom = "Organe";
                    v.iconFile = "ignored";
                  },
                  true, false,
                  "\t<VARIANTE_GRAPHIQUE>\n\t\t<NOM>v</NOM>\n"
                  "\t\t<HERITE_DU_TYPE>Organe</HERITE_DU_TYPE>\n\t</VARIANTE_GRAPHIQUE>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The caller supplies the parser because the returned node belongs to it and must not outlive it.
CXMLNode* parsed(CXMLParser& parser, const std::string& xml) { return kbtest::parse(parser, xml); }

TEST_F(GraphVariantTest, ReadRules) {
  CXMLParser parser;
  CXMLNode* e = parsed(parser,
                       "<VARIANTE_GRAPHIQUE><NOM>v</NOM>"
                       "<LIEN_VG><STYLE_FLECHE>FLECHE_INCONNUE</STYLE_FLECHE>"
                       "<STYLE_LIEN>TIRET</STYLE_LIEN><EPAISSEUR_LIEN> +12px</EPAISSEUR_LIEN>"
                       "<COULEUR_PPLAN>ff00zz</COULEUR_PPLAN></LIEN_VG>"
                       "<ICONE><FICHIER>lien</FICHIER></ICONE>"
                       "<PERIODE_CLIGN>vite</PERIODE_CLIGN>"
                       "<TEXTE><POSITION_TEXTE>MILIEU</POSITION_TEXTE></TEXTE></VARIANTE_GRAPHIQUE>");
  ASSERT_TRUE(e);
  CGraphVariant link;
  EXPECT_TRUE(link.readXml(e, false, false));
  // An unknown word gives -1, the same as no setting, so it disappears on the next save.
  EXPECT_EQ(link.arrowStyle, -1);
  EXPECT_EQ(link.linkStyle, 1);
  // Blanks and a sign before the digits are accepted, and reading stops at the first character
  // that is not a digit.
  EXPECT_EQ(link.linkWidth, 12);
  // Lower-case digits are accepted and reading stops at the first z, which leaves ff00.
  EXPECT_EQ(link.linkColor, 0xFF00);
  EXPECT_EQ(link.iconFile, "");  // ICONE belongs to nodes and default variants
  // Unlike an unknown word, a number that cannot be read gives 0 and not the unset -1.
  EXPECT_EQ(link.blinkPeriod, 0);
  EXPECT_EQ(link.textPosition, -1);

  // The same node is read a second time, now as a node's variant: reading does not alter the tree,
  // and the flag alone selects which children count.
  CGraphVariant node;
  EXPECT_TRUE(node.readXml(e, true, false));
  EXPECT_EQ(node.linkStyle, -1);  // LIEN_VG belongs to links
  EXPECT_EQ(node.iconFile, "lien");

  // The default variant has no name, so it reads no HERITE_DU_TYPE and no VISUALISATION.
  CXMLParser parser2;
  CXMLNode* d = parsed(parser2,
                       "<VARIANTE_GRAPHIQUE_DEFAUT><NOM>x</NOM><VISUALISATION>V</VISUALISATION>"
                       "<HERITE_DU_TYPE>A</HERITE_DU_TYPE><CONDITION>c</CONDITION>"
                       "</VARIANTE_GRAPHIQUE_DEFAUT>");
  // The old name is there to show that reading a default variant empties it.
  CGraphVariant def("old");
  EXPECT_TRUE(def.readXml(d, true, true));
  EXPECT_EQ(def.name, "");
  EXPECT_TRUE(def.visualisations.empty());
  EXPECT_EQ(def.inheritedFrom, "");
  // Had HERITE_DU_TYPE been honoured, it could have cut the reading short. The condition after it
  // is still read.
  EXPECT_EQ(def.condition, "c");
}

TEST_F(GraphVariantTest, EnglishWordsRead) {
  // The words for styles and positions depend on the language just as the tags do, but they lead
  // to the same numbers: HAUT is written for position 0 and LEFT reads as 2.
  kbtest::setXmlEnglish(true);
  CXMLParser parser;
  CXMLNode* e = parsed(parser,
                       "<GRAPHIC_VARIANT><NAME>v</NAME><GV_LINK><LINK_STYLE>DOT</LINK_STYLE>"
                       "<ARROW_STYLE>FOUR_POINTS_THREE_POINTS</ARROW_STYLE></GV_LINK>"
                       "<TEXT><TEXT_POSITION>LEFT</TEXT_POSITION></TEXT></GRAPHIC_VARIANT>");
  CGraphVariant v;
  v.readXml(e, false, false);
  EXPECT_EQ(v.name, "v");
  EXPECT_EQ(v.linkStyle, 3);
  EXPECT_EQ(v.arrowStyle, 6);
  EXPECT_EQ(v.textPosition, 2);
}

TEST_F(GraphVariantTest, ClearKeepsNameAndSymbol) {
  CGraphVariant v("v");
  v.description = "d";
  // Symbol and icon data look alike but fare differently: clear() keeps the first and empties the
  // second.
  v.symbolData = {'s'};
  v.iconData = {'i'};
  v.iconFile = "f";
  v.parameters = {"p"};
  v.inheritedFrom = "A";
  v.blinkPeriod = 3;
  v.clear();
  EXPECT_EQ(v.name + v.description, "vd");
  EXPECT_EQ(v.symbolData, std::vector<char>{'s'});
  EXPECT_TRUE(v.iconData.empty() && v.iconFile.empty() && v.parameters.empty());
  EXPECT_EQ(v.inheritedFrom, "");
  // The period returns to -1, not to 0, since 0 would count as a setting.
  EXPECT_EQ(v.blinkPeriod, -1);
}

// Icon, symbol and layer image names come from the file and name files of the icon folder.
TEST_F(GraphVariantTest, IconNameMustBePlain) {
  // A name is refused when it is "." or ".." or contains either kind of slash. Dots inside a
  // longer name are fine, so "..vanne" passes.
  const std::pair<const char*, bool> cases[] = {
      {"../x", false}, {"..", false}, {".", false}, {"a/b", false}, {"/etc/passwd", false},
      {"sous\\dossier", false}, {"vanne", true}, {"vanne.v2", true}, {"..vanne", true}};
  for (const auto& [name, plain] : cases) {
    // Errors add up in the shared log, so it is emptied for each case to make the expected count 0
    // or 1.
    CLogManager::instance()->clear();
    CXMLParser parser;
    // The newline after the first tag puts FICHIER on the second line, which the expected message
    // names.
    CXMLNode* e = parsed(parser, std::string("<VARIANTE_GRAPHIQUE_DEFAUT>\n<ICONE><FICHIER>") + name +
                                     "</FICHIER></ICONE></VARIANTE_GRAPHIQUE_DEFAUT>");
    CGraphVariant v;
    v.readXml(e, true, true);
    // A refused name leaves the field empty rather than shortened to its last part.
    EXPECT_EQ(v.iconFile, plain ? name : "") << name;
    EXPECT_EQ(CLogManager::instance()->errorCount(), plain ? 0 : 1) << name;
    if (!plain) {
      EXPECT_NE(kbtest::logText().find(std::string("Line 2: file name '") + name + "' refused"),
                std::string::npos)
          << kbtest::logText();
    }
  }
  CLogManager::instance()->clear();
  CXMLParser parser;
  CXMLNode* e = parsed(parser, "<CALQUE><NOM>c</NOM><FICHIER>../fond</FICHIER></CALQUE>");
  CLayer layer;
  // The refusal does not fail the read: the layer is accepted without its image, and the log holds
  // the error.
  EXPECT_TRUE(layer.readXml(e));
  EXPECT_EQ(layer.imageFile, "");
  EXPECT_EQ(CLogManager::instance()->errorCount(), 1);
}

TEST_F(GraphVariantTest, PointConstruction) {
  // The kind follows from the exact French name: DEPART gives -1, ARRIVEE 1 and anything else 0.
  // Case matters, so "depart" is an ordinary point.
  EXPECT_EQ(CCnxPoint("DEPART").kind, -1);
  EXPECT_EQ(CCnxPoint("ARRIVEE").kind, 1);
  EXPECT_EQ(CCnxPoint("depart").kind, 0);
  EXPECT_EQ(CCnxPoint().kind, 0);
  // The point is built in French and displayed in English. The stored name stays as it is and is
  // translated when displayName() is called.
  CCnxPoint end("ARRIVEE");
  kbtest::setXmlEnglish(true);
  EXPECT_EQ(end.displayName(), "TARGET");
  // The whole name must match for the translation, so a suffix leaves it untouched.
  EXPECT_EQ(CCnxPoint("ARRIVEE_2").displayName(), "ARRIVEE_2");
}

TEST_F(GraphVariantTest, PointReadRules) {
  CXMLParser parser;
  CXMLNode* root = parsed(
      parser,
      "<LIEN><POINT_DEPART><CONNEXION_ACCEPTEE><NOM>p</NOM>"
      "<TYPE_POINT_CONNEXION>Vanne</TYPE_POINT_CONNEXION>"
      "<REGLE_DEPART_ARRIVEE><INTERFACE>a</INTERFACE><AUTRE>b</AUTRE><!--c--><INTERFACE>d</INTERFACE>"
      "</REGLE_DEPART_ARRIVEE><INCONNU>x</INCONNU></CONNEXION_ACCEPTEE></POINT_DEPART>"
      "<POINT_ARRIVEE/>"
      "<POINT_CONNEXION><NOM>h</NOM><HERITE_DU_TYPE>A</HERITE_DU_TYPE>"
      "<POSITION><X>5</X><Y>6</Y></POSITION></POINT_CONNEXION>"
      "<POINT_CONNEXION><POSITION><Y>-7</Y></POSITION></POINT_CONNEXION>"
      "<POINT_CONNEXION><NOM/></POINT_CONNEXION></LIEN>");
  ASSERT_TRUE(root);
  CCnxPoint start, end, inherited, partial, nameless;
  EXPECT_TRUE(start.readXml(root->at(0)));
  // The start and end points take their fixed names from their tags, even when the element is
  // empty.
  EXPECT_EQ(start.name, "DEPART");
  EXPECT_EQ(start.kind, -1);
  ASSERT_EQ(start.acceptedCnx.size(), 1u);
  EXPECT_EQ(start.acceptedCnx[0].point, "p");
  // The rule's tag selects the key, here 7. Inside the rule each child element counts as an
  // interface whatever its tag, and comments are skipped.
  EXPECT_EQ(start.acceptedCnx[0].interfaces,
            (std::map<int, std::vector<std::string>>{{7, {"a", "b", "d"}}}));
  EXPECT_TRUE(end.readXml(root->at(1)));
  // Joining the name and the kind checks both at once: ARRIVEE followed by 1.
  EXPECT_EQ(end.name + std::to_string(end.kind), "ARRIVEE1");
  // Everything after HERITE_DU_TYPE is ignored.
  EXPECT_TRUE(inherited.readXml(root->at(2)));
  EXPECT_EQ(inherited.name, "h");
  EXPECT_EQ(inherited.inheritedFrom, "A");
  EXPECT_EQ(inherited.x, 0);
  // A missing coordinate keeps its value; a point without NOM takes its tag as name.
  partial.x = 3;
  EXPECT_TRUE(partial.readXml(root->at(3)));
  EXPECT_EQ(partial.x, 3);
  EXPECT_EQ(partial.y, -7);
  EXPECT_EQ(partial.name, "POINT_CONNEXION");
  // An empty NOM is an empty name, written back as such.
  EXPECT_TRUE(nameless.readXml(root->at(4)));
  EXPECT_EQ(nameless.name, "");
  const std::string text =
      kbtest::writeUnder("NOEUD", [&](CXMLNode* node) { EXPECT_TRUE(nameless.writeXml(node, false)); });
  // The search spans three tags, so it also fixes the order: the empty name comes first and the
  // position follows it.
  EXPECT_NE(text.find("<POINT_CONNEXION>\n\t\t<NOM/>\n\t\t<POSITION>"), std::string::npos) << text;
}

TEST_F(GraphVariantTest, PointWriteRules) {
  CCnxPoint node("p");
  node.x = 50;
  node.y = -50;
  // This connection gathers the empty cases. A blank point gives no NAME, an empty type still
  // gives its element, key 2 with an empty list gives no rule, and key 4 becomes RULE_TARGET_LINK.
  CAcceptedCnx blank;
  blank.point = " ";
  blank.type = "";
  blank.interfaces[2] = {};
  blank.interfaces[4] = {"i"};
  // The same connection is given to both points but comes out differently: the ordinary point
  // translates DEPART to STARTING, while the end point writes DEPART unchanged.
  CAcceptedCnx start;
  start.point = "DEPART";
  start.type = "Tuyau";
  node.acceptedCnx = {blank, start};
  // An end point is identified by its tag alone, so TARGET_POINT carries neither a name nor a
  // position.
  CCnxPoint end("ARRIVEE");
  end.acceptedCnx = {start};
  CCnxPoint inherited("h");
  inherited.inheritedFrom = "A";
  kbtest::setXmlEnglish(true);
  const std::string text = kbtest::writeUnder("NODE", [&](CXMLNode* root) {
    node.writeXml(root, false);
    end.writeXml(root, false);
    inherited.writeXml(root, false);
    // With true as the last argument an inherited point is left out, which is why "h" appears once
    // in the text although it is written twice.
    inherited.writeXml(root, true);
  });
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NODE>\n"
            "\t<CONNECTION_POINT>\n\t\t<NAME>p</NAME>\n\t\t<POSITION>\n\t\t\t<X>50</X>\n"
            "\t\t\t<Y>-50</Y>\n\t\t</POSITION>\n"
            "\t\t<ACCEPTED_CONNECTION>\n\t\t\t<CLASS_CONNECTION_POINT/>\n"
            "\t\t\t<RULE_TARGET_LINK>\n\t\t\t\t<INTERFACE>i</INTERFACE>\n\t\t\t</RULE_TARGET_LINK>\n"
            "\t\t</ACCEPTED_CONNECTION>\n"
            "\t\t<ACCEPTED_CONNECTION>\n\t\t\t<NAME>STARTING</NAME>\n"
            "\t\t\t<CLASS_CONNECTION_POINT>Tuyau</CLASS_CONNECTION_POINT>\n"
            "\t\t</ACCEPTED_CONNECTION>\n\t</CONNECTION_POINT>\n"
            "\t<TARGET_POINT>\n\t\t<ACCEPTED_CONNECTION>\n\t\t\t<NAME>DEPART</NAME>\n"
            "\t\t\t<CLASS_CONNECTION_POINT>Tuyau</CLASS_CONNECTION_POINT>\n"
            "\t\t</ACCEPTED_CONNECTION>\n\t</TARGET_POINT>\n"
            "\t<CONNECTION_POINT>\n\t\t<NAME>h</NAME>\n"
            "\t\t<INHERITS_FROM_CLASS>A</INHERITS_FROM_CLASS>\n\t</CONNECTION_POINT>\n"
            "</NODE>\n");
  EXPECT_NE(node.xmlNode, nullptr);
  // After the skipped write the inherited point refers to no node, unlike the ordinary point.
  EXPECT_EQ(inherited.xmlNode, nullptr);
}

}  // namespace
