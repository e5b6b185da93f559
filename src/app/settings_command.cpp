// `twomover settings`: shows the settings file as the composer reads it, what it
// derives from it, and what is wrong with it.
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/cli.h"
#include "app/commands.h"
#include "files/settings.h"

namespace twomover {
namespace {

struct SettingsOptions {
  std::string dir = ".";
  bool json = false;
};

std::string keyPieceMeaning(std::int32_t piece) {
  switch (piece) {
    case kPawn: return "pawn";
    case kKnight: return "knight";
    case kBishop: return "bishop";
    case kRook: return "rook";
    case kQueen: return "queen";
    case kKing: return "king";
    default: return "no piece named: the first key found decides";
  }
}

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

void printText(std::ostream& out, const MaterialSettingsFile& file,
               const std::vector<std::string>& errors) {
  const MaterialSettings& s = file.settings;
  out << "settings file " << file.file.path.string() << "\n";
  for (int line = 1; line <= kSettingsLineCount; ++line) {
    out << "line " << (line < 10 ? " " : "") << line << "  " << padded(settingsFieldName(line), 18);
    if (const SettingsNumberField field = settingsNumberField(line))
      out << s.*field << "\n";
    else
      out << visibleSettingsText(s.keyPieceName) << "\n";
  }
  out << "derived  " << padded("blackKingSpan", 18) << s.blackKingSpan << "\n";
  out << "derived  " << padded("requiredKeyPiece", 18) << s.requiredKeyPiece << " ("
      << keyPieceMeaning(s.requiredKeyPiece) << ")\n";
  for (const std::string& note : settingsNotes(s)) out << "note: " << note << "\n";
  if (errors.empty()) {
    out << "valid\n";
    return;
  }
  out << "invalid:\n";
  for (const std::string& error : errors) out << "  " << error << "\n";
}

void printJson(std::ostream& out, const MaterialSettings& s, const std::vector<std::string>& errors) {
  // Field order as in the file.
  nlohmann::ordered_json object;
  for (int line = 1; line <= kSettingsLineCount; ++line) {
    const std::string name(settingsFieldName(line));
    if (const SettingsNumberField field = settingsNumberField(line))
      object[name] = s.*field;
    else
      object[name] = s.keyPieceName;
  }
  object["blackKingSpan"] = s.blackKingSpan;
  object["requiredKeyPiece"] = s.requiredKeyPiece;
  object["notes"] = settingsNotes(s);
  object["errors"] = errors;
  // A key line that is not UTF-8 is shown with replacement characters, not refused.
  out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace

void addSettingsCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<SettingsOptions>();
  CLI::App* command = app.add_subcommand(
      "settings", "Show the settings file (set_figure.txt) as read, the derived values and what is invalid");
  command->add_option("--dir", options->dir, "Directory holding set_figure.txt (default: the current one)")
      ->type_name("DIR");
  command->add_flag("--json", options->json, "Print one JSON object");
  command->callback([options, &context] {
    MaterialSettingsFile file;
    try {
      file = readMaterialSettings(options->dir);
    } catch (const FileError& e) {
      context.err << "twomover: " << e.what() << "\n";
      context.exitStatus = kExitIoError;
      return;
    }
    if (file.file.created)
      context.err << "twomover: created " << file.file.path.string() << " with default settings\n";
    const std::vector<std::string> errors = validateMaterialSettings(file.settings);
    if (options->json) printJson(context.out, file.settings, errors);
    else printText(context.out, file, errors);
    context.exitStatus = errors.empty() ? kExitOk : kExitBadInput;
  });
}

}  // namespace twomover
