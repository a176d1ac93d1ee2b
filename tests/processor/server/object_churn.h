// object_churn.h: request documents that create objects of the English sample's class Charger
// under names never used before, give them variables of their own with labels, connect, rename
// and delete them, in the orders a front end uses: the last created deleted first, in creation
// order with connections between, renamed before their deletion, or one created while the one
// before goes.
#ifndef VRL_TESTS_OBJECT_CHURN_H
#define VRL_TESTS_OBJECT_CHURN_H

#include <string>

/// The orders of the documents, taken in turn by `churn_document`.
constexpr int CHURN_ORDERS = 4;

/// Document `k`: `objects` objects (2 at least) whose names start with "o`k`_" and are
/// `length` bytes long (20 at least), created and deleted in order `k` % `CHURN_ORDERS`. Each
/// object is given an attribute of its own named and labelled after it; by order, a constant
/// with a label is also given and deleted, or the attribute renamed and labelled again. Every
/// object it creates is deleted by the document (`churn_answered` tells the answer), on a model
/// where the sample's knowledge base is loaded (its system object control_room takes
/// connections).
inline std::string churn_document(int k, int objects, std::size_t length) {
  const auto name = [&](char mark, int j) {
    std::string text = "o" + std::to_string(k) + "_" + mark + std::to_string(j) + "_";
    return text + std::string(length > text.size() ? length - text.size() : 0, 'n');
  };
  const auto variable = [](const char* tag, const std::string& object, const std::string& name, const char* type) {
    return std::string("<") + tag + "><OBJECT>" + object + "</OBJECT><VARIABLE>" + name + "</VARIABLE><DOMAIN><TYPE>" +
           type + "</TYPE></DOMAIN></" + tag + ">";
  };
  const auto label = [](const std::string& object, const std::string& name, const std::string& text) {
    return "<SET_VARIABLE><OBJECT>" + object + "</OBJECT><VARIABLE>" + name + "</VARIABLE><LABEL>" + text +
           "</LABEL></SET_VARIABLE>";
  };
  const int order = k % CHURN_ORDERS;
  const auto create = [&](const std::string& object) {
    std::string text = "<CREATE_OBJECT><OBJECT>" + object + "</OBJECT><CLASS>Charger</CLASS></CREATE_OBJECT>" +
                       variable("CREATE_ATTRIBUT", object, object + "_t", "REEL") +
                       label(object, object + "_t", object + " label");
    if (order == 1)  // a constant labelled, then deleted
      text += variable("CREATE_CONSTANT", object, object + "_c", "ENTIER") +
              label(object, object + "_c", object + " constant") + "<DELETE_VARIABLE><OBJECT>" + object +
              "</OBJECT><VARIABLE>" + object + "_c</VARIABLE></DELETE_VARIABLE>";
    if (order == 2)  // the attribute renamed, then labelled again
      text += "<MODIFY_NAME_VARIABLE><OBJECT>" + object + "</OBJECT><OLD_NAME>" + object + "_t</OLD_NAME><NEW_NAME>" +
              object + "_u</NEW_NAME></MODIFY_NAME_VARIABLE>" + label(object, object + "_u", object + " label again");
    return text;
  };
  const auto remove = [](const std::string& object) {
    return "<DELETE_OBJECT><OBJECT>" + object + "</OBJECT></DELETE_OBJECT>";
  };
  const auto connect = [](const std::string& object, const char* interface, const std::string& to) {
    return "<ADD_OBJECT_INTERFACE><OBJECT>" + object + "</OBJECT><INTERFACE>" + interface + "</INTERFACE><INT_OBJECT>" +
           to + "</INT_OBJECT></ADD_OBJECT_INTERFACE>";
  };
  std::string text = "<REQUESTS>";
  switch (order) {
    case 0:  // the last created deleted first
      for (int j = 0; j < objects; ++j) text += create(name('a', j));
      for (int j = objects - 1; j >= 0; --j) text += remove(name('a', j));
      break;
    case 1:  // in creation order, each connected both ways to the bus, a listing between
      for (int j = 0; j < objects; ++j)
        text += create(name('a', j)) + connect(name('a', j), "bus", "control_room") +
                connect("control_room", "sources", name('a', j));
      text += "<LIST_OBJECTS/>";
      for (int j = 0; j < objects; ++j) text += remove(name('a', j));
      break;
    case 2:  // each renamed, then all deleted in creation order
      for (int j = 0; j < objects; ++j)
        text += create(name('a', j)) + "<MODIFY_NAME_OBJECT><OLD_NAME>" + name('a', j) + "</OLD_NAME><NEW_NAME>" +
                name('b', j) + "</NEW_NAME></MODIFY_NAME_OBJECT>";
      for (int j = 0; j < objects; ++j) text += remove(name('b', j));
      break;
    default:  // one created while the one before goes
      text += create(name('a', 0));
      for (int j = 1; j < objects; ++j) text += create(name('a', j)) + remove(name('a', j - 1));
      text += remove(name('a', objects - 1));
      break;
  }
  return text + "</REQUESTS>";
}

/// Whether `answer` answers a churn document of `objects` objects whole: each deleted (the
/// message names the object, and may be cut short after its name), no error (the edits of
/// variables are answered as they go).
inline bool churn_answered(const std::string& answer, int objects) {
  int deleted = 0;
  const std::string said = "Info    : The object 'o";
  for (std::size_t at = answer.find(said); at != std::string::npos; at = answer.find(said, at + 1)) ++deleted;
  return deleted == objects && answer.find("<ERROR>") == std::string::npos;
}

#endif
