#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "files/settings.h"
#include "files_test_support.h"

namespace twomover {
namespace {

using testing::describe;

// Valid, and neutral for every limit: no material, the Black king anywhere.
MaterialSettings base() {
  return {.cellSize = 60, .blackKingZone = 0, .whitePawnTopRank = 7, .keyPieceName = "любая",
          .pauseInterval = 1000, .minDefences = 1, .blackKingSpan = 7};
}

MaterialSettings zone(MaterialSettings s, int blackKingZone) {
  s.blackKingZone = blackKingZone;
  s.blackKingSpan = blackKingZone >= 0 && blackKingZone <= 3 ? 7 - 2 * blackKingZone : 0;
  return s;
}

struct ValidationCase {
  const char* name;
  std::function<void(MaterialSettings&)> change;
  std::vector<std::string> messages;
  friend void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name; }
};

class ValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidationTest, NamesEachFaultWithItsLineAndWhatIsAllowed) {
  MaterialSettings s = base();
  GetParam().change(s);
  EXPECT_EQ(validateMaterialSettings(s), GetParam().messages) << describe(s);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ValidationTest,
    ::testing::Values(
        ValidationCase{"Neutral", [](MaterialSettings&) {}, {}},
        ValidationCase{"QueenKeyWithoutQueens",
                       [](MaterialSettings& s) { s.keyPieceName = "ферзь", s.requiredKeyPiece = kQueen; },
                       {"line 14 (keyPieceName): ферзь asks for a queen key, but line 5 (whiteQueenCount) gives "
                        "White no queen; give White one or name another piece"}},
        ValidationCase{"KnightKeyWithOnlyBlackKnights",
                       [](MaterialSettings& s) {
                         s.keyPieceName = "конь", s.requiredKeyPiece = kKnight, s.blackKnightCount = 2;
                       },
                       {"line 14 (keyPieceName): конь asks for a knight key, but line 2 (whiteKnightCount) gives "
                        "White no knight; give White one or name another piece"}},
        ValidationCase{"PawnKeyWithoutPawnsBesideAnotherFault",
                       [](MaterialSettings& s) {
                         s.keyPieceName = "пешка", s.requiredKeyPiece = kPawn, s.whitePawnTopRank = 9;
                       },
                       {"line 13 (whitePawnTopRank): 9 is not allowed; use 2 to 7",
                        "line 14 (keyPieceName): пешка asks for a pawn key, but line 1 (whitePawnCount) gives "
                        "White no pawn; give White one or name another piece"}},
        ValidationCase{"KingKeyNeedsNoMaterial",
                       [](MaterialSettings& s) { s.keyPieceName = "король", s.requiredKeyPiece = kKing; }, {}},
        ValidationCase{"KeyPieceThatWhiteHas",
                       [](MaterialSettings& s) {
                         s.keyPieceName = "слон", s.requiredKeyPiece = kBishop, s.whiteBishopCount = 1;
                       },
                       {}},
        // A defence is a legal Black move: a lone king has 8 at most, a rook 14 more, a pawn 12.
        ValidationCase{"MoreDefencesThanALoneKingHasMoves", [](MaterialSettings& s) { s.minDefences = 9; },
                       {"line 16 (minDefences): 9 is not allowed; use 0 to 8, the most legal moves the Black "
                        "material can ever have"}},
        ValidationCase{"AsManyDefencesAsBlackCanHaveMoves",
                       [](MaterialSettings& s) { s.blackRookCount = 1, s.blackPawnCount = 1, s.minDefences = 34; },
                       {}},
        ValidationCase{"NegativePauseAndDefencesHaveAMeaning",
                       [](MaterialSettings& s) { s.pauseInterval = -5, s.minDefences = -1; }, {}},
        ValidationCase{"NegativeCount", [](MaterialSettings& s) { s.blackKnightCount = -1; },
                       {"line 7 (blackKnightCount): -1 is not allowed; use 0 or more"}},
        ValidationCase{"TopRankZero", [](MaterialSettings& s) { s.whitePawnTopRank = 0; },
                       {"line 13 (whitePawnTopRank): 0 is not allowed; use 2 to 7"}},
        ValidationCase{"TopRankEight", [](MaterialSettings& s) { s.whitePawnTopRank = 8; },
                       {"line 13 (whitePawnTopRank): 8 is not allowed; use 2 to 7"}},
        ValidationCase{"ZoneEight", [](MaterialSettings& s) { s = zone(s, 8); },
                       {"line 12 (blackKingZone): 8 is not allowed; use 0 to 7"}},
        ValidationCase{"ZoneNegative", [](MaterialSettings& s) { s = zone(s, -1); },
                       {"line 12 (blackKingZone): -1 is not allowed; use 0 to 7"}},
        ValidationCase{"ZoneSevenIsH1", [](MaterialSettings& s) { s = zone(s, 7); }, {}},
        ValidationCase{"SpanThatLeavesTheBoard", [](MaterialSettings& s) { s.blackKingZone = 1; },
                       {"line 12 (blackKingZone): 1 does not go with blackKingSpan 7, which would "
                        "put the Black king off the board"}},
        ValidationCase{"CellSizeZero", [](MaterialSettings& s) { s.cellSize = 0; },
                       {"line 11 (cellSize): 0 is not allowed; use 1 to 400"}},
        ValidationCase{"CellSizeNegative", [](MaterialSettings& s) { s.cellSize = -60; },
                       {"line 11 (cellSize): -60 is not allowed; use 1 to 400"}},
        ValidationCase{"CellSizeTooLarge", [](MaterialSettings& s) { s.cellSize = 401; },
                       {"line 11 (cellSize): 401 is not allowed; use 1 to 400"}},
        ValidationCase{"CellSizeLimits", [](MaterialSettings& s) { s.cellSize = 400; }, {}},
        ValidationCase{"CellSizeOne", [](MaterialSettings& s) { s.cellSize = 1; }, {}},
        // Rank 2 has 8 squares, and both kings may stand there.
        ValidationCase{"PawnsOnRankTwoAndBothKings",
                       [](MaterialSettings& s) { s.whitePawnTopRank = 2, s.whitePawnCount = 6; }, {}},
        ValidationCase{"PawnsOnRankTwoTooMany",
                       [](MaterialSettings& s) { s.whitePawnTopRank = 2, s.whitePawnCount = 7; },
                       {"line 1 (whitePawnCount): 7 is not allowed; use 0 to 6, since the kings "
                        "may take 2 of the 8 squares on rank 2"}},
        // The Black king kept to d4..e5 never stands on rank 2.
        ValidationCase{"PawnsOnRankTwoBlackKingInCentre",
                       [](MaterialSettings& s) { s = zone(s, 3), s.whitePawnTopRank = 2, s.whitePawnCount = 7; },
                       {}},
        ValidationCase{"PawnsOnRankTwoBlackKingInCentreTooMany",
                       [](MaterialSettings& s) { s = zone(s, 3), s.whitePawnTopRank = 2, s.whitePawnCount = 8; },
                       {"line 1 (whitePawnCount): 8 is not allowed; use 0 to 7, since the White "
                        "king may take 1 of the 8 squares on rank 2"}},
        // Zone 2 (c3..f6) reaches rank 3 but not rank 2.
        ValidationCase{"PawnsOnRanksTwoAndThreeZoneTwo",
                       [](MaterialSettings& s) { s = zone(s, 2), s.whitePawnTopRank = 3, s.whitePawnCount = 15; },
                       {"line 1 (whitePawnCount): 15 is not allowed; use 0 to 14, since the kings "
                        "may take 2 of the 16 squares on ranks 2 to 3"}},
        ValidationCase{"BlackPawnsAfterWhitePawns",
                       [](MaterialSettings& s) { s.whitePawnCount = 40, s.blackPawnCount = 6; }, {}},
        ValidationCase{"BlackPawnsAfterWhitePawnsTooMany",
                       [](MaterialSettings& s) { s.whitePawnCount = 46, s.blackPawnCount = 1; },
                       {"line 6 (blackPawnCount): 1 is not allowed; use 0, since the kings and the "
                        "46 White pawns may take 48 of the 48 squares on ranks 2 to 7"}},
        // On h1 the Black king never takes a pawn square.
        ValidationCase{"BlackPawnsBlackKingOnH1",
                       [](MaterialSettings& s) { s = zone(s, 7), s.blackPawnCount = 48; },
                       {"line 6 (blackPawnCount): 48 is not allowed; use 0 to 47, since the White "
                        "king may take 1 of the 48 squares on ranks 2 to 7"}},
        ValidationCase{"WholeBoardFull", [](MaterialSettings& s) { s.whiteKnightCount = 62; }, {}},
        ValidationCase{"WholeBoardOverfull", [](MaterialSettings& s) { s.whiteKnightCount = 63; },
                       {"line 2 (whiteKnightCount): 63 is not allowed; use 0 to 62, since the kings "
                        "take 2 of the 64 squares"}},
        // Placement order: knights, bishops, rooks, queens, White before Black.
        ValidationCase{"FirstKindThatOverflowsIsNamed",
                       [](MaterialSettings& s) {
                         s.whitePawnCount = s.blackPawnCount = 8;
                         s.whiteKnightCount = s.blackKnightCount = s.whiteBishopCount =
                             s.blackBishopCount = 10;
                         s.whiteRookCount = 5, s.blackRookCount = 2, s.blackQueenCount = 5;
                       },
                       {"line 9 (blackRookCount): 2 is not allowed; use 0 to 1, since the kings and "
                        "the 61 pieces placed before the Black rooks take 63 of the 64 squares"}},
        // Without a valid top rank the pawns cannot be judged yet.
        ValidationCase{"PawnsWithoutATopRank",
                       [](MaterialSettings& s) { s.whitePawnTopRank = 0, s.whitePawnCount = 99; },
                       {"line 13 (whitePawnTopRank): 0 is not allowed; use 2 to 7"}},
        ValidationCase{"ManyFaultsInLineOrder",
                       [](MaterialSettings& s) {
                         s.whitePawnTopRank = 0, s.whiteRookCount = -2, s.cellSize = 0;
                         s = zone(s, 9);
                       },
                       {"line 4 (whiteRookCount): -2 is not allowed; use 0 or more",
                        "line 11 (cellSize): 0 is not allowed; use 1 to 400",
                        "line 12 (blackKingZone): 9 is not allowed; use 0 to 7",
                        "line 13 (whitePawnTopRank): 0 is not allowed; use 2 to 7"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Validation, RefusesWhatAnEmptyFileGives) {
  EXPECT_EQ(validateMaterialSettings(parseMaterialSettings("")),
            (std::vector<std::string>{"line 11 (cellSize): 0 is not allowed; use 1 to 400",
                                      "line 13 (whitePawnTopRank): 0 is not allowed; use 2 to 7"}));
}

TEST(Validation, AcceptsTheDefaults) {
  EXPECT_EQ(validateMaterialSettings(kDefaultMaterialSettings), std::vector<std::string>{});
}

// Places the material as the random position generator does, but choosing among
// the free allowed squares directly; false when some piece finds none.
bool placementFinishes(const MaterialSettings& s, std::mt19937& random) {
  std::array<std::array<bool, 9>, 9> taken{};
  auto place = [&](int firstFile, int lastFile, int firstRow, int lastRow) {
    std::vector<std::pair<int, int>> free;
    for (int f = firstFile; f <= lastFile; ++f)
      for (int r = firstRow; r <= lastRow; ++r)
        if (!taken[f][r]) free.emplace_back(f, r);
    if (free.empty()) return false;
    const auto [f, r] = free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(random)];
    taken[f][r] = true;
    return true;
  };
  const int zoneFirst = s.blackKingZone + 1, zoneLast = zoneFirst + s.blackKingSpan;
  // A king pair that collides is drawn again, so the White king avoids a one-square zone.
  for (;;) {
    taken = {};
    place(1, 8, 1, 8);
    if (place(zoneFirst, zoneLast, zoneFirst, zoneLast)) break;
  }
  auto placeAll = [&](std::int32_t count, int firstRow, int lastRow) {
    for (std::int32_t i = 0; i < count; ++i)
      if (!place(1, 8, firstRow, lastRow)) return false;
    return true;
  };
  return placeAll(s.whitePawnCount, 9 - s.whitePawnTopRank, 7) && placeAll(s.blackPawnCount, 2, 7) &&
         placeAll(s.whiteKnightCount, 1, 8) && placeAll(s.blackKnightCount, 1, 8) &&
         placeAll(s.whiteBishopCount, 1, 8) && placeAll(s.blackBishopCount, 1, 8) &&
         placeAll(s.whiteRookCount, 1, 8) && placeAll(s.blackRookCount, 1, 8) &&
         placeAll(s.whiteQueenCount, 1, 8) && placeAll(s.blackQueenCount, 1, 8);
}

TEST(Validation, MaterialAtTheLimitAlwaysFindsItsSquares) {
  const std::array<std::int32_t MaterialSettings::*, 10> counts = {
      &MaterialSettings::whitePawnCount,   &MaterialSettings::whiteKnightCount,
      &MaterialSettings::whiteBishopCount, &MaterialSettings::whiteRookCount,
      &MaterialSettings::whiteQueenCount,  &MaterialSettings::blackPawnCount,
      &MaterialSettings::blackKnightCount, &MaterialSettings::blackBishopCount,
      &MaterialSettings::blackRookCount,   &MaterialSettings::blackQueenCount};
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> zoneOf(0, 7), topRankOf(2, 7), kindOf(0, 9);
  std::uniform_int_distribution<unsigned> kindsOf(1, (1u << counts.size()) - 1);
  for (int trial = 0; trial < 600; ++trial) {
    MaterialSettings s = zone(base(), zoneOf(random));
    s.whitePawnTopRank = topRankOf(random);
    // Adds a piece of a random kind among a few chosen ones for as long as the
    // settings are accepted, so that they end at the limit of what validation allows.
    const unsigned kinds = kindsOf(random);
    for (int misses = 0; misses < 20;) {
      const int kind = kindOf(random);
      if ((kinds >> kind & 1u) == 0) continue;
      const auto count = counts[static_cast<std::size_t>(kind)];
      s.*count += 1;
      if (!validateMaterialSettings(s).empty()) {
        s.*count -= 1;
        ++misses;
      }
    }
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(placementFinishes(s, random)) << describe(s);
  }
}

}  // namespace
}  // namespace twomover
