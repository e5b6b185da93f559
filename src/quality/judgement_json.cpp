#include "quality/judgement_json.h"

#include <utility>

#include "rules/fen.h"
#include "rules/move_fact.h"

namespace twomover {
namespace {

// Each mate's motifs (with this Black move), by the mate's coordinates.
nlohmann::json motifsJson(const BlackMoveLine& line) {
  nlohmann::json motifs = nlohmann::json::object();
  for (const MateLine& mate : line.mates) motifs[moveCoordinates(mate.mate.move)] = mate.motifs.names();
  return motifs;
}

nlohmann::json lineJson(const BlackMoveLine& line, bool afterKey) {
  nlohmann::json mates = nlohmann::json::array(), names = nlohmann::json::array();
  nlohmann::json model = nlohmann::json::array(), pure = nlohmann::json::array(),
                 economical = nlohmann::json::array();
  for (const MateLine& mate : line.mates) {
    mates.push_back(moveCoordinates(mate.mate.move));
    names.push_back(algebraic(mate.mate));
    if (mate.model()) model.push_back(moveCoordinates(mate.mate.move));
    if (mate.pure) pure.push_back(moveCoordinates(mate.mate.move));
    if (mate.economical) economical.push_back(moveCoordinates(mate.mate.move));
  }
  // Built in place, the arrays moved in: the object sorts its keys whatever the order.
  nlohmann::json j = nlohmann::json::object();
  j["move"] = moveCoordinates(line.move.move);
  j["name"] = algebraic(line.move);
  j["mates"] = std::move(mates);
  j["mateNames"] = std::move(names);
  j["modelMates"] = std::move(model);
  j["pureMates"] = std::move(pure);
  j["economicalMates"] = std::move(economical);
  j["dual"] = line.dual;
  j["minorDual"] = line.minorDual;
  j["motifs"] = motifsJson(line);
  if (afterKey) {
    j["changed"] = line.changed;
    j["added"] = line.added;
  }
  return j;
}

// A Black move of a try's play with its mates.
nlohmann::json tryPlayJson(const BlackMoveLine& line) {
  nlohmann::json mates = nlohmann::json::array(), names = nlohmann::json::array();
  for (const MateLine& mate : line.mates) {
    mates.push_back(moveCoordinates(mate.mate.move));
    names.push_back(algebraic(mate.mate));
  }
  nlohmann::json j = nlohmann::json::object();
  j["move"] = moveCoordinates(line.move.move);
  j["name"] = algebraic(line.move);
  j["mates"] = std::move(mates);
  j["mateNames"] = std::move(names);
  j["motifs"] = motifsJson(line);
  return j;
}

// The coordinates and the names of threats: ["d4d5"], ["Qd5#"].
void addThreats(nlohmann::json& j, const std::vector<MoveFact>& threats) {
  nlohmann::json coordinates = nlohmann::json::array(), names = nlohmann::json::array();
  for (const MoveFact& t : threats) {
    coordinates.push_back(moveCoordinates(t.move));
    names.push_back(algebraic(t));
  }
  j["threats"] = std::move(coordinates);
  j["threatNames"] = std::move(names);
}

nlohmann::json tryJson(const TryLine& t, bool threatPlay) {
  nlohmann::json play = nlohmann::json::array();
  for (const BlackMoveLine& line : t.play) play.push_back(tryPlayJson(line));
  nlohmann::json j = nlohmann::json::object();
  j["move"] = moveCoordinates(t.move.move);
  j["name"] = algebraic(t.move);
  j["refutation"] = moveCoordinates(t.refutation.move);
  j["refutationName"] = algebraic(t.refutation);
  j["quiet"] = t.quiet;
  j["counted"] = t.counted;
  j["play"] = std::move(play);
  if (threatPlay) {
    addThreats(j, t.threats);
    nlohmann::json followed = nlohmann::json::array();
    for (const BlackMoveLine& line : t.nonDefences) followed.push_back(tryPlayJson(line));
    j["nonDefences"] = std::move(followed);
  }
  return j;
}

}  // namespace

nlohmann::json judgementJson(const Judgement& jd) {
  nlohmann::json j;
  j["sound"] = jd.sound;
  j["keyCount"] = jd.keyCount;
  j["verdict"] = jd.verdict;
  j["key"] = jd.sound ? nlohmann::json(moveCoordinates(jd.key.move)) : nlohmann::json(nullptr);
  j["keyName"] = jd.sound ? nlohmann::json(algebraic(jd.key)) : nlohmann::json(nullptr);
  nlohmann::json defences = nlohmann::json::array(), setPlay = nlohmann::json::array(),
                 tries = nlohmann::json::array();
  for (const BlackMoveLine& line : jd.defences) defences.push_back(lineJson(line, true));
  for (const BlackMoveLine& line : jd.setPlay) setPlay.push_back(lineJson(line, false));
  for (const TryLine& t : jd.tries) tries.push_back(tryJson(t, jd.threatPlay()));
  j["defences"] = std::move(defences);
  j["setPlay"] = std::move(setPlay);
  j["tries"] = std::move(tries);
  j["variations"] = jd.variations;
  j["flightsBefore"] = jd.flightsBefore;
  j["flightsAfter"] = jd.sound ? nlohmann::json(jd.flightsAfter) : nlohmann::json(nullptr);
  j["flightGivingKey"] = jd.flightGivingKey;
  j["flightTakingKey"] = jd.flightTakingKey;
  j["sacrificeKey"] = jd.sacrificeKey;
  j["promotionKey"] = jd.promotionKey;
  j["kingKey"] = jd.kingKey;
  j["duals"] = jd.duals;
  j["minorDuals"] = jd.minorDuals;
  j["dualFree"] = jd.sound && jd.dualFree();
  j["changedMates"] = jd.changedMates;
  j["addedMates"] = jd.addedMates;
  j["block"] = jd.block == BlockKind::kNone ? nlohmann::json(nullptr) : nlohmann::json(blockKindName(jd.block));
  j["modelMates"] = jd.modelMates;
  j["quietTries"] = jd.quietTries;
  j["blackForceDefences"] = jd.blackForceDefences;
  j["loneKing"] = jd.loneKing();
  nlohmann::json themes = nlohmann::json::array();
  for (Theme theme : jd.themes) themes.push_back(themeName(theme));
  j["themes"] = std::move(themes);
  nlohmann::json changedBetween = nlohmann::json::array();
  for (const auto& [phase, key] : jd.changedBetween)
    changedBetween.push_back(nlohmann::json::array({phaseName(phase), phaseName(key)}));
  j["changedBetween"] = std::move(changedBetween);
  j["men"] = jd.men();
  j["whiteMen"] = jd.whiteMen;
  j["blackMen"] = jd.blackMen;
  j["miniature"] = jd.miniature();
  j["meredith"] = jd.meredith();
  if (jd.threatPlay()) {
    addThreats(j, jd.threats);
    j["doubleThreat"] = jd.doubleThreat;
    // The Black moves the threat still follows, with the mates that answer them.
    nlohmann::json followed = nlohmann::json::array();
    for (const BlackMoveLine& line : jd.nonDefences) followed.push_back(tryPlayJson(line));
    j["nonDefences"] = std::move(followed);
    j["checkingKey"] = jd.checkingKey;
    j["capturingKey"] = jd.capturingKey;
    if (!jd.blockVerdict.empty()) j["blockVerdict"] = jd.blockVerdict;
  }
  nlohmann::json frozen = nlohmann::json::array();
  for (Square q : jd.frozenMen) frozen.push_back(squareName(q.file, q.row));
  j["frozenMen"] = frozen;
  j["loneKingInEffect"] = jd.loneKingInEffect();
  j["pieceDefences"] = jd.pieceDefences;
  j["blackForceMates"] = jd.blackForceMates;
  j["repeatedMates"] = jd.repeatedMates;
  j["countedTries"] = jd.countedTries;
  j["keyOnlyTakesFlights"] = jd.keyOnlyTakesFlights;
  j["promotionChoice"] = jd.promotionChoice;
  if (jd.deadWoodJudged) {
    nlohmann::json singles = nlohmann::json::array(), pairs = nlohmann::json::array();
    for (const DeadMan& man : jd.deadWood.singles) singles.push_back(deadManName(man));
    for (const auto& pair : jd.deadWood.pairs) pairs.push_back({deadManName(pair[0]), deadManName(pair[1])});
    std::vector<std::string> idle;
    for (const DeadMan& man : jd.deadWood.idleAfterKey) idle.push_back(deadManName(man));
    j["deadWood"] = {{"men", singles}, {"pairs", pairs}, {"idleAfterKey", idle}};
  } else {
    j["deadWood"] = nullptr;
  }
  j["score"] = jd.score;
  j["merits"] = jd.merits;
  j["flaws"] = jd.flaws;
  return j;
}

}  // namespace twomover
