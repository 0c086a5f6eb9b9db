// Links: instructions
#include "base/log.h"
#include "project/instructions/run_instructions.h"
#include "project/instructions/text_file.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// Half of the files are the user's, and half the project's, which must be shown to lie inside it.
std::vector<Path> write_rules_and_skills(const Path& zuvo_home, const Path& project) {
  std::string body;
  while (body.size() < 2'000) body += "Prefer small functions, and name each of them for what it does.\n";

  std::vector<Path> files;
  for (int number = 0; number < 200; ++number) {
    // Even numbers go to the user's home and odd ones to the project, so item-0 and item-1 land in
    // different places.
    auto base = number % 2 == 0 ? zuvo_home : project / ".zuvo";
    auto name = fmt::format("item-{}", number);
    // The name fills {0} in the front matter and the heading, and the body of at least 2,000 bytes
    // follows.
    auto content = fmt::format("---\nname: {0}\ndescription: What {0} is for\n---\n# {0}\n{1}", name, body);
    // Each number gives one rule and one skill, 400 files in all.
    for (const auto& file : {base / "rules" / (name + ".md"), base / "skills" / name / "SKILL.md"}) {
      if (!instructions::write_with_parents(file, content)) fatal("could not write the files");
      files.push_back(file);
    }
  }
  return files;
}

}  // namespace

int main() {
  auto scratch = os::TemporaryFolder::create("zuvo-instructions");
  if (!scratch) fatal("could not make a scratch folder");
  // These paths serve both the writing of the files and the collecting, so the two can't drift
  // apart.
  instructions::InstructionSources sources{.project_root = scratch->path() / "project",
                                           .project_trusted = true,
                                           .zuvo_home = scratch->path() / "home"};
  auto files = write_rules_and_skills(*sources.zuvo_home, *sources.project_root);

  auto collect = [&] { bench::keep(instructions::instructions_load(sources)); };
  // Reads exactly the files written above, from a ready list; finding them and making sense of
  // them is what the ratio of 3 leaves room for.
  auto read = [&] {
    for (const auto& file : files) bench::keep(os::read_bytes(file));
  };
  bench::compare("collect 200 rules and 200 skills / read their files", 3, collect, read, 50);
}
