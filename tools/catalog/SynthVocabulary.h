#pragma once

#include <vector>

namespace olvy::catalog::vocabulary {

// Words of the synthetic catalogues, in English, French and Dutch. Every name they make up is
// invented; none belongs to a real house or product.

// A scent ingredient, with where it sits in a pyramid (1 top, 2 middle, 3 base).
struct Ingredient {
    const char* en;
    const char* fr;
    const char* nl;
    int level;
};

// A word that qualifies an ingredient ("Sicilian Bergamot", "Bergamote de Sicile").
struct Qualifier {
    const char* en;  // before the ingredient
    const char* fr;  // after it
    const char* nl;  // before it
};

// A noun of fragrance names; `feminine` chooses the French adjective form.
struct Noun {
    const char* en;
    const char* fr;
    bool feminine;
    const char* nl;
};

struct Adjective {
    const char* en;
    const char* frMasculine;
    const char* frFeminine;
    const char* nl;  // inflected, as before a noun
};

struct Triple {
    const char* en;
    const char* fr;
    const char* nl;
};

const std::vector<Ingredient>& ingredients();
const std::vector<Qualifier>& qualifiers();
const std::vector<Noun>& nouns();
const std::vector<Adjective>& adjectives();
const std::vector<const char*>& frenchSurnames();
const std::vector<const char*>& dutchSurnames();
const std::vector<const char*>& otherSurnames();
const std::vector<const char*>& givenNames();
const std::vector<const char*>& brandWords();   // "Atelier", "Maison", "Huis", ...
const std::vector<const char*>& invented();     // invented single-word names ("Solène")
const std::vector<const char*>& editions();     // " Intense", " Eau de Toilette", ...
const std::vector<const char*>& countries();
const std::vector<const char*>& accords();
const std::vector<Triple>& families();          // by familyId 0 to 13
const std::vector<const char*>& familyGroups(); // by familyId
const std::vector<Triple>& styles();            // styleId 1 to 8
const std::vector<Triple>& storyClosings();     // second sentences of stories

} // namespace olvy::catalog::vocabulary
