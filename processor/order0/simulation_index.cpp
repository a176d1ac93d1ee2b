// simulation_index.cpp: the occurrence rules of a model as the states keep them, and the
// values each rule reads and writes.
#include "order0/simulation_index.h"

#include <algorithm>
#include <unordered_set>

#include "order0/eval_object.h"
#include "order0/eval_system.h"
#include "order0/vrl_model.h"

namespace {

/// First code that reads the date, earlier states or a random draw (RAND, codes 66 to 69,
/// the random laws up to the last typed code).
constexpr int FIRST_VOLATILE_CODE = 65;
// Both bounds are inclusive in collect(). A rule holding a code in this range is listed as
// volatile, because slots cannot tell when its result changes.
constexpr int LAST_VOLATILE_CODE = 83;

/// What some expressions read: attributes, and whether a volatile operation is among them.
struct READS {
  // May hold the same attribute several times; slots_of removes the repeats.
  std::vector<const EVAL_ATTRIBUTE*> attributes;
  bool volatile_reads = false;
};

/// Adds what node `number` of `table` reads to `reads`.
void collect(EVAL_EXPR_TAB& table, EVAL_OBJECTS& objects, std::uint32_t number, READS& reads) {
  // The walk uses its own stack instead of recursion, so deep expressions cost no call depth. The
  // seen set makes a shared sub-expression count once and ends the walk even if nodes refer to
  // each other in a circle.
  std::vector<std::uint32_t> pending{number};
  std::unordered_set<std::uint32_t> seen;
  while (!pending.empty()) {
    const std::uint32_t n = pending.back();
    pending.pop_back();
    if (!table.contains(n) || !seen.insert(n).second) continue;
    const VRL_EXPR& node = table.node(n);
    if (node.code >= FIRST_VOLATILE_CODE && node.code <= LAST_VOLATILE_CODE) reads.volatile_reads = true;
    for (const VRL_OPERAND* operand : {&node.first, &node.second}) {
      switch (operand->kind) {
        case OK_ATTRIBUTE:
        case OK_RESOLVED_ATTRIBUTE:
          // An attribute the object table does not know is left out, so the pointers in reads are
          // non-null.
          if (const EVAL_ATTRIBUTE* attribute = objects.attribute(operand->object_number(), operand->attribute_number()))
            reads.attributes.push_back(attribute);
          break;
        case OK_SUB_EXPRESSION:
        case OK_RESOLVED_NODE:
          // For both node kinds, word1 holds the number of another node of the same table.
          pending.push_back(operand->word1);
          break;
        default:
          break;
      }
    }
  }
}

/// Sorted without repeats.
void unique_sort(std::vector<std::uint32_t>& list) {
  // std::unique drops only neighbouring repeats, so the sort has to come first.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

/// Index lists by slot made flat: `from[slot]` to `from[slot + 1]` in `flat`.
template <class T>
void flatten(std::vector<std::vector<T>>& lists, std::vector<std::uint32_t>& from, std::vector<T>& flat) {
  // One entry more than there are lists, so the last list also has an end. Lists of sizes 2, 0 and
  // 3 give from = 0, 2, 2, 5; the empty one gets the empty range 2 to 2.
  from.assign(lists.size() + 1, 0);
  for (std::size_t k = 0; k < lists.size(); ++k) from[k + 1] = from[k] + static_cast<std::uint32_t>(lists[k].size());
  flat.clear();
  flat.reserve(from.back());
  for (std::vector<T>& list : lists) flat.insert(flat.end(), list.begin(), list.end());
  // The caller's lists are empty afterwards, so anything still needing them must run before the
  // call.
  lists.clear();
}

}  // namespace

// Three passes that build on each other: slots are numbered over the value areas, then the
// occurrence rules and the stages are indexed by the slots they touch. Slots derive from attribute
// addresses, and rules and positions from the model's lists, so the index holds only while that
// layout and those lists stay as they are here.
SIMULATION_INDEX::SIMULATION_INDEX(EVAL_MODEL& model) {
  // The areas of the value vector, to number the values and tell which value a word holds.
  const ATTR_VALUES& values = model.values();
  std::uint32_t slots = 0;
  for (int p = 0; p < 4; ++p)
    for (const int domain : {OD_REAL, OD_BOOLEAN, OD_INTEGER, OD_SYMBOL}) {
      // Sizes and offsets are in bytes, and the index works in 32-bit words. Eight bytes make 64
      // boolean slots (one per bit), one real slot or two integer slots.
      const std::uint32_t size = values.area_size(p, domain);
      if (size == 0) continue;
      const std::uint32_t first = values.area_offset(p, domain) / 4;
      areas_.push_back({first, first + size / 4, domain, slots, p});
      slots += domain == OD_BOOLEAN ? size / 4 * 32 : domain == OD_REAL ? size / 8 : size / 4;
    }
  // area_at() searches this order by word and area_of_slot() searches the same order by first
  // slot. Both work only if slot numbers grow with word positions, that is, if the areas lie in
  // memory in the order of the loops above.
  std::sort(areas_.begin(), areas_.end(), [](const AREA& a, const AREA& b) { return a.first < b.first; });
  slot_count_ = slots;
  // Words before this one belong to no counted change; partition 2, bounded by the next two
  // fields, is left out by many_unreset_changes().
  own_first_word_ = values.start() / 4;
  reset_first_word_ = values.partition_offset(2) / 4;
  reset_end_word_ = reset_first_word_ + values.partition_size(2) / 4;

  EVAL_EXPR_TAB& table = model.working_table();
  EVAL_OBJECTS& objects = model.objects();
  // Turns attributes into a sorted slot list without repeats. Attributes that have no slot are
  // dropped, so a change to them is not found through the reader lists.
  auto slots_of = [&](const READS& reads) {
    std::vector<std::uint32_t> list;
    for (const EVAL_ATTRIBUTE* attribute : reads.attributes)
      if (const std::uint32_t slot = slot_of(*attribute); slot != NO_SLOT) list.push_back(slot);
    unique_sort(list);
    return list;
  };
  const std::vector<EVAL_OCCURRENCE_RULE*>& rules = model.selected_occurrence_rules();
  occurrences_.reserve(rules.size());
  kept_classes_.reserve(rules.size());
  plain_classes_.reserve(rules.size());
  std::vector<std::vector<std::uint32_t>> occurrence_lists(slots);
  // Occurrence rules are numbered from 1 in the reader lists, while occurrences_ and the class
  // tables are filled from 0: rule k is at k - 1.
  for (std::uint32_t k = 1; k <= rules.size(); ++k) {
    const EVAL_OCCURRENCE_RULE& rule = *rules[k - 1];
    INDEXED_OCCURRENCE entry;
    entry.law = rule.law;
    entry.alternatives = static_cast<std::uint32_t>(rule.alternatives.size());
    // The cache holds the first parameter of each transition for the instantaneous law, the
    // parameters of the first transition otherwise (EVAL_OCCURRENCE_RULE::refresh_parameters).
    entry.parameter_count = rule.law == 1 ? entry.alternatives
                            : rule.alternatives.empty()
                                ? 0
                                : static_cast<std::uint32_t>(rule.alternatives.front().parameters.size());
    // The parameters of all rules share one flat numbering. Counts of 2, 0 and 3 give offsets 0, 2
    // and 2 and a total of 5.
    entry.parameter_offset = parameter_total_;
    parameter_total_ += entry.parameter_count;
    READS reads;
    if (rule.condition != 0) collect(table, objects, rule.condition, reads);
    if (rule.law == 1) {
      // Reads are gathered from the same parameters that are cached, so a parameter outside the
      // cache does not make the rule a reader of its values.
      for (const EVAL_ALTERNATIVE& alternative : rule.alternatives)
        if (!alternative.parameters.empty()) collect(table, objects, alternative.parameters.front(), reads);
    } else if (!rule.alternatives.empty()) {
      for (const std::uint32_t parameter : rule.alternatives.front().parameters) collect(table, objects, parameter, reads);
    }
    // A rule without parameters finds its parameters changed at each computation.
    if (reads.volatile_reads || entry.parameter_count == 0) volatile_occurrences_.push_back(k);
    // slots_of gives each slot once, so a rule enters a slot's list at most once, and the lists
    // come out in ascending rule order.
    for (const std::uint32_t slot : slots_of(reads)) occurrence_lists[slot].push_back(k);
    occurrences_.push_back(entry);
    const std::uint8_t classes = static_cast<std::uint8_t>(
        (rule.law == 1 ? RC_INSTANTANEOUS | (rule.alternatives.size() > 1 ? RC_MULTIPLE : 0) : 0) |
        (rule.law == 3 || rule.law == 17 ? RC_CONSTANT_TIME : 0));
    // The plain and kept classes differ only for law 2, whose RC_KEPT_EXPONENTIAL bit is set in
    // the kept table alone.
    plain_classes_.push_back(classes);
    kept_classes_.push_back(static_cast<std::uint8_t>(classes | (rule.law == 2 ? RC_KEPT_EXPONENTIAL : 0)));
    by_object_[rule.object].push_back(k);
  }
  // Marks the words that some occurrence rule reads, with a coarser mark per page so a whole page
  // can be ruled out at once. The extra page covers a last, partly filled one.
  occurrence_words_.words.assign(values.words().size(), 0);
  occurrence_words_.pages.assign(values.words().size() / VALUE_WORDS::page_items() + 1, 0);
  for (std::uint32_t slot = 0; slot < occurrence_lists.size(); ++slot)
    if (!occurrence_lists[slot].empty())
      if (const AREA* area = area_of_slot(slot)) {
        // A real covers two words and both are marked, since a change may touch only one half.
        const auto [word, count] = words_of(*area, slot);
        for (std::uint32_t k = 0; k < count; ++k) {
          occurrence_words_.words[word + k] = 1;
          occurrence_words_.pages[(word + k) / VALUE_WORDS::page_items()] = 1;
        }
      }
  // Has to follow the marking loop above, because flatten() empties occurrence_lists.
  flatten(occurrence_lists, occurrence_from_, occurrence_readers_);

  // Stages: what each rule reads and writes.
  VRL_AFFECTATION_TAB& actions = model.actions();
  EVAL_EQUATIONS& equations = model.equations();
  std::vector<std::vector<STAGE_READER>> stage_lists(slots);
  // What a nature-1 action reads and writes.
  auto assignment = [&](std::uint32_t number, READS& reads, READS& writes) {
    // A number outside the action table reads and writes nothing and does not count against
    // skipping the stage.
    if (number < 1 || number > actions.count()) return true;
    const VRL_AFFECTATION& action = actions.at(number);
    if (action.nature == 1) {
      collect(table, objects, static_cast<std::uint32_t>(action.value), reads);
      if (const EVAL_ATTRIBUTE* target = objects.attribute(static_cast<std::uint32_t>(action.object),
                                                          static_cast<std::uint32_t>(action.attribute)))
        writes.attributes.push_back(target);
      return true;
    }
    // A nature-2 action whose system is not found gives null here and falls through to the
    // volatile case below.
    if (const EVAL_SYSTEM* system = action.nature == 2 ? equations.system(static_cast<std::uint32_t>(action.value)) : nullptr) {
      // Solving a system reads the conditions, constants and coefficients of its equations and
      // writes the attributes of its terms. Every equation is counted whether or not its condition
      // would hold, so the lists cover any outcome.
      for (const std::uint32_t e : system->equations) {
        const EVAL_EQUATION* equation = equations.equation(e);
        if (equation == nullptr) continue;
        if (equation->condition != 0) collect(table, objects, equation->condition, reads);
        if (equation->constant != 0) collect(table, objects, equation->constant, reads);
        for (const EVAL_TERM& term : equation->terms) {
          collect(table, objects, term.coefficient, reads);
          if (const EVAL_ATTRIBUTE* target = objects.attribute(term.object, term.attribute))
            writes.attributes.push_back(target);
        }
      }
      return true;
    }
    // An action of unknown nature: evaluated and failed at each application.
    reads.volatile_reads = true;
    // In the rule-list mode this result forbids skipping the stage. The attribute mode ignores it
    // and relies on the volatile mark alone.
    return false;
  };
  for (EVAL_STAGE& stage : model.stages()) {
    INDEXED_STAGE& indexed = stages_.emplace_back();
    const bool attribute_mode = !stage.influenced.empty();
    bool skippable = true;
    // The leading zero lets position p own the range from entry p to entry p + 1, in both
    // write_from and io_from.
    indexed.write_from.push_back(0);
    indexed.io_from.push_back(0);
    if (stage.condition != 0) {
      READS reads;
      collect(table, objects, stage.condition, reads);
      // Kept apart from the positions: these slots are not entered in stage_lists, so whoever uses
      // the index has to look at them separately.
      indexed.condition_slots = slots_of(reads);
    }
    // One position: what it reads and writes.
    auto add_position = [&](std::uint32_t position, READS& reads, READS& writes) {
      // Positions must be added in ascending order from 0, since the range ends are simply
      // appended.
      const std::vector<std::uint32_t> written = slots_of(writes);
      indexed.write_slots.insert(indexed.write_slots.end(), written.begin(), written.end());
      indexed.write_from.push_back(static_cast<std::uint32_t>(indexed.write_slots.size()));
      // A slot written by two positions has no single writer. The first one stays in the map and
      // the stage is no longer skippable, as the result then depends on the order of the writes.
      for (const std::uint32_t slot : written)
        if (!indexed.writer.emplace(slot, position).second) skippable = false;
      // A position is also listed as a reader of what it writes, so a change made elsewhere to its
      // target leads back to it. Reads {4, 7} and writes {4} give the touched slots {4, 7}.
      std::vector<std::uint32_t> touched = slots_of(reads);
      touched.insert(touched.end(), written.begin(), written.end());
      unique_sort(touched);
      indexed.io_slots.insert(indexed.io_slots.end(), touched.begin(), touched.end());
      indexed.io_from.push_back(static_cast<std::uint32_t>(indexed.io_slots.size()));
      for (const std::uint32_t slot : touched) stage_lists[slot].push_back({stage.number, position});
      if (reads.volatile_reads) indexed.volatile_positions.push_back(position);
    };
    if (attribute_mode) {
      // Each influenced attribute, recomputed from its value at the stage's start by the
      // actions linked to it: reads their rules' conditions and values, writes itself.
      std::uint32_t links = 0;
      for (std::uint32_t position = 0; position < stage.influenced.size(); ++position) {
        const EVAL_ATTRIBUTE& attribute = *stage.influenced[position];
        indexed.link_from.push_back(links);
        READS reads, writes;
        writes.attributes.push_back(&attribute);
        // stage_rules is indexed by stage number minus one; an attribute whose list is too short
        // has no links in this stage, yet still takes a position.
        if (attribute.stage_rules.size() >= stage.number)
          for (const ATTRIBUTE_RULE_LINK& link : attribute.stage_rules[stage.number - 1]) {
            // Counted before the range check, so link numbers keep matching the attribute's own
            // link list even when a link is passed over.
            ++links;
            if (link.rule < 1 || link.rule > model.interaction_rules().size()) continue;
            const EVAL_INTERACTION_RULE& rule = model.interaction_rules()[link.rule - 1];
            // emplace() leaves an existing entry alone, so the rule keeps the lowest position it
            // is linked to.
            indexed.first_attribute.emplace(rule.number, position);
            std::vector<std::uint32_t>& positions = indexed.rule_positions[rule.number];
            // Positions come in ascending order, so comparing with the last entry is enough to
            // avoid repeats when a rule has several links to one attribute.
            if (positions.empty() || positions.back() != position) positions.push_back(position);
            if (rule.condition != 0) collect(table, objects, rule.condition, reads);
            // The targets of the actions are discarded here, because in this mode a position
            // writes only its own attribute.
            READS ignored;
            for (const std::uint32_t action : {link.then_action, link.else_action})
              if (action != 0) assignment(action, reads, ignored);
          }
        add_position(position, reads, writes);
      }
      // Closes the last position's range, making link_from one longer than the number of
      // positions.
      indexed.link_from.push_back(links);
      indexed.positions = static_cast<std::uint32_t>(stage.influenced.size());
    } else {
      std::unordered_set<std::uint32_t> listed;
      for (std::uint32_t position = 0; position < stage.rules.size(); ++position) {
        const EVAL_INTERACTION_RULE& rule = *stage.rules[position];
        // A rule listed twice meets its condition twice a turn.
        if (!listed.insert(rule.number).second) skippable = false;
        READS reads, writes;
        if (rule.condition != 0) collect(table, objects, rule.condition, reads);
        // Both branches count, whichever the condition will choose, so the slot lists hold for
        // either outcome.
        for (const std::vector<std::uint32_t>* list : {&rule.then_actions, &rule.else_actions})
          for (const std::uint32_t number : *list)
            if (!assignment(number, reads, writes)) skippable = false;
        add_position(position, reads, writes);
      }
      indexed.positions = static_cast<std::uint32_t>(stage.rules.size());
    }
    indexed.skippable = skippable;
  }
  flatten(stage_lists, stage_from_, stage_readers_);

  // One bit per interaction rule, rounded up to whole words: 32 rules need one word, 33 need two.
  condition_words_ = static_cast<std::uint32_t>((model.interaction_rules().size() + 31) / 32);
}

// A boolean address is the byte offset of its word times 32 plus the bit number: 261 means byte 8,
// hence word 2, bit 5. Other addresses are plain byte offsets. The result is NO_SLOT when the word
// lies in no area or in one of another domain.
std::uint32_t SIMULATION_INDEX::slot_of(const EVAL_ATTRIBUTE& attribute) const {
  const std::uint32_t word = attribute.domain == OD_BOOLEAN ? attribute.address / 32 / 4 : attribute.address / 4;
  const AREA* area = area_at(word);
  if (area == nullptr || area->domain != attribute.domain) return NO_SLOT;
  const std::uint32_t offset = word - area->first;
  if (attribute.domain == OD_BOOLEAN) return area->first_slot + offset * 32 + attribute.address % 32;
  return area->first_slot + (attribute.domain == OD_REAL ? offset / 2 : offset);
}

const SIMULATION_INDEX::AREA* SIMULATION_INDEX::area_at(std::uint32_t word) const {
  // Finds the last area starting at or before the word, then checks its end, as areas may leave
  // gaps. With areas 0 to 4 and 6 to 8 (ends excluded), word 5 finds the first area and is
  // rejected.
  auto at = std::upper_bound(areas_.begin(), areas_.end(), word,
                             [](std::uint32_t w, const AREA& area) { return w < area.first; });
  if (at == areas_.begin()) return nullptr;
  --at;
  return word < at->end ? &*at : nullptr;
}

const std::vector<std::uint32_t>& SIMULATION_INDEX::occurrences_of(std::uint32_t object) const {
  // Static, so the reference returned for an object without occurrence rules stays valid after the
  // call.
  static const std::vector<std::uint32_t> none;
  const auto at = by_object_.find(object);
  return at == by_object_.end() ? none : at->second;
}


const SIMULATION_INDEX::AREA* SIMULATION_INDEX::area_of_slot(std::uint32_t slot) const {
  // Slots are numbered without gaps, so unlike area_at() there is no end check. A slot at or
  // beyond slot_count_ would be given the last area, so callers must pass numbers below it.
  auto at = std::upper_bound(areas_.begin(), areas_.end(), slot,
                             [](std::uint32_t s, const AREA& area) { return s < area.first_slot; });
  if (at == areas_.begin()) return nullptr;
  return &*(at - 1);
}

// The reverse of slot_of(), giving the first word and the number of words. Forty slots into a
// boolean area is its second word; three slots into a real area is words 6 and 7.
std::pair<std::uint32_t, std::uint32_t> SIMULATION_INDEX::words_of(const AREA& area, std::uint32_t slot) const {
  const std::uint32_t offset = slot - area.first_slot;
  switch (area.domain) {
    case OD_BOOLEAN: return {area.first + offset / 32, 1};
    case OD_REAL: return {area.first + offset * 2, 2};
    default: return {area.first + offset, 1};
  }
}

bool SIMULATION_INDEX::reset_slot(std::uint32_t slot) const {
  const AREA* area = area_of_slot(slot);
  return area != nullptr && area->partition == 2;
}

bool SIMULATION_INDEX::same_slot(const VALUE_WORDS& one, const VALUE_WORDS& other, std::uint32_t slot) const {
  const AREA* area = area_of_slot(slot);
  if (area == nullptr) return true;
  const auto [word, count] = words_of(*area, slot);
  // The exclusive or leaves a 1 where the words differ, and the shift isolates this slot's bit, so
  // the other 31 booleans of the word play no part.
  if (area->domain == OD_BOOLEAN) return (((one[word] ^ other[word]) >> ((slot - area->first_slot) % 32)) & 1u) == 0;
  // Values are compared as bits, not as numbers: 0.0 and -0.0 count as different, and a NaN equals
  // an identical NaN.
  for (std::uint32_t k = 0; k < count; ++k)
    if (one[word + k] != other[word + k]) return false;
  return true;
}

void SIMULATION_INDEX::copy_slot(VALUE_WORDS& into, const VALUE_WORDS& from, std::uint32_t slot) const {
  const AREA* area = area_of_slot(slot);
  if (area == nullptr) return;
  const auto [word, count] = words_of(*area, slot);
  if (area->domain == OD_BOOLEAN) {
    const std::uint32_t mask = 1u << ((slot - area->first_slot) % 32);
    // Only the masked bit comes from the source; the 31 neighbouring booleans keep their values in
    // the destination.
    into.set(word, (into[word] & ~mask) | (from[word] & mask));
    return;
  }
  for (std::uint32_t k = 0; k < count; ++k) into.set(word + k, from[word + k]);
}

std::uint32_t SIMULATION_INDEX::changed_count(const VALUE_WORDS& one, const VALUE_WORDS& other) const {
  // One tally serves all chunks of the comparison, since a real may have its two words in
  // different chunks.
  TALLY tally;
  one.for_each_difference(other, own_first_word_, one.size(),
                          [&](std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs,
                              std::size_t words) { count_changes(first, mine, theirs, words, tally); });
  return tally.count;
}

void SIMULATION_INDEX::count_changes(std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs,
                                     std::size_t words, TALLY& tally) const {
  // Area by area within the chunk.
  const AREA* area = nullptr;
  // Starts at the first own word when the chunk begins before it: first = 8 with own_first_word_ =
  // 10 gives k = 2.
  for (std::size_t k = first < own_first_word_ ? own_first_word_ - first : 0; k < words;) {
    const auto word = static_cast<std::uint32_t>(first + k);
    if (area == nullptr || word < area->first || word >= area->end) area = area_at(word);
    if (area == nullptr) {
      ++k;
      continue;
    }
    // The area's end is made relative to the chunk: first = 100, an area ending at 130 and 64
    // words give 30, after which the next area is looked up.
    const std::size_t end = std::min<std::size_t>(words, area->end - first);
    if (area->domain == OD_BOOLEAN) {
      // Each differing bit is one changed boolean, so a single word can add up to 32.
      for (; k < end; ++k) tally.count += static_cast<std::uint32_t>(__builtin_popcount(mine[k] ^ theirs[k]));
    } else if (area->domain == OD_REAL) {
      for (; k < end; ++k) {
        if (mine[k] == theirs[k]) continue;
        const std::uint32_t slot = area->first_slot + (static_cast<std::uint32_t>(first + k) - area->first) / 2;
        // When both halves of a real differ, the second finds its slot already noted and is not
        // counted again. This relies on words being visited in ascending order.
        if (slot != tally.last_real) ++tally.count;
        tally.last_real = slot;
      }
    } else {
      for (; k < end; ++k) tally.count += mine[k] != theirs[k] ? 1 : 0;
    }
  }
}

bool SIMULATION_INDEX::many_unreset_changes(const VALUE_WORDS& one, const VALUE_WORDS& other,
                                            std::uint32_t most) const {
  // Shared by both ranges, so the limit applies to their sum.
  TALLY tally;
  auto count = [&](std::size_t from, std::size_t to) {
    one.for_each_difference(other, from, to,
                            [&](std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs,
                                std::size_t words) {
                              count_changes(first, mine, theirs, words, tally);
                              return tally.count <= most;
                            });
  };
  // The words before and after partition 2 are compared separately, which leaves its changes out.
  // The second range is not looked at once the first has passed the limit.
  count(own_first_word_, reset_first_word_);
  if (tally.count <= most) count(reset_end_word_, one.size());
  // Strictly more than the limit: with most = 3, three changes give false and four give true.
  return tally.count > most;
}
