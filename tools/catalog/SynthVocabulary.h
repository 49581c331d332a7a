/*
 * Holds compile-time tables of words and short sentences, with no logic beyond a few length
 * checks. Position carries meaning in several of them: families and styles are tied to identifiers
 * by it, and the German tables have no key other than the order of their English counterparts. The
 * static assertions stop the build when two paired tables differ in length, but they compare no
 * content, so an entry has to be added, removed or moved at the same place in both. The tables are
 * inline, so the translation units that include them share one definition of each.
 */
#pragma once

#include <array>

namespace olvy::catalog::vocabulary {

// Words of the synthetic catalogues, in English, French and Dutch. Every name they make up is
// invented; none belongs to a real house or product.

// A scent ingredient, with where it sits in a pyramid (1 top, 2 middle, 3 base).
struct Ingredient {
    // Capitalised, unlike the French and Dutch words of the same row, which are written as they
    // stand in running text.
    const char* en;
    // Starts in lower case, so code that opens a label with it has to raise the first letter
    // itself. That letter can be more than one byte: the œ of "œillet" takes two in UTF-8, and a
    // byte-by-byte conversion would miss it.
    const char* fr;
    const char* nl;
    // A plain int that nothing here checks, so a new row must keep to 1, 2 or 3.
    // SimilarityModel::read() accepts the same range for the band of a pyramid row and makes no
    // band term for other numbers.
    int level;
};

// A word that qualifies an ingredient ("Sicilian Bergamot", "Bergamote de Sicile").
struct Qualifier {
    // Some entries end in a linking word, such as "Absolute of". A single space is then enough to
    // join any entry to its ingredient: "Wild Rose" and "Absolute of Rose" are built the same way.
    const char* en;  // before the ingredient
    // The preposition is part of the text because its form depends on the place that follows it:
    // "de Sicile", "d'Égypte", "du Maroc". Code that joins the parts adds a space and no
    // preposition of its own.
    const char* fr;  // after it
    // Already inflected for use before a noun, as in "witte" rather than "wit". The entries for
    // preparations end in "van", as the English ones end in "of".
    const char* nl;  // before it
};

// A noun of fragrance names; `feminine` chooses the French adjective form.
struct Noun {
    const char* en;
    const char* fr;
    // Describes the French word alone and says nothing of the Dutch one. With the adjective row
    // "White", Nuit has true and takes frFeminine, giving "Nuit Blanche"; Jardin has false and
    // takes frMasculine, giving "Jardin Blanc". A wrong flag still compiles and shows only as a
    // grammatical slip in the names.
    bool feminine;
    // Needs no gender beside it, because Adjective stores a single Dutch form.
    const char* nl;
};

struct Adjective {
    const char* en;
    // Filled even when both genders are spelled alike, as in "Rouge" and "Rouge". The choice can
    // then rest on Noun::feminine alone, with no test for a missing form.
    const char* frMasculine;
    const char* frFeminine;
    const char* nl;  // inflected, as before a noun
};

// What a row means depends on its table: a short label in families and styles, a whole sentence in
// storyClosings. It carries no identifier, so a row is known only by its position.
struct Triple {
    const char* en;
    const char* fr;
    const char* nl;
};

// The rows are grouped by level: positions 0 to 29 are level 1, 30 to 67 level 2 and 68 to 101
// level 3. germanIngredients follows the same positions, so Sandalwood at 68 is matched by
// "Sandelholz" at 68. A row inserted in the middle shifts all later ones and needs its German word
// at the same place. std::to_array takes the length from the rows, so size() follows the list
// without a number to maintain.
inline constexpr auto ingredients = std::to_array<Ingredient>({
    {"Bergamot", "bergamote", "bergamot", 1}, {"Lemon", "citron", "citroen", 1}, {"Mandarin", "mandarine", "mandarijn", 1},
    {"Grapefruit", "pamplemousse", "grapefruit", 1}, {"Bitter Orange", "orange amère", "bittere sinaasappel", 1},
    {"Lime", "citron vert", "limoen", 1}, {"Yuzu", "yuzu", "yuzu", 1}, {"Neroli", "néroli", "neroli", 1},
    {"Petitgrain", "petit-grain", "petitgrain", 1}, {"Pink Pepper", "baie rose", "roze peper", 1},
    {"Cardamom", "cardamome", "kardemom", 1}, {"Ginger", "gingembre", "gember", 1}, {"Mint", "menthe", "munt", 1},
    {"Basil", "basilic", "basilicum", 1}, {"Blackcurrant", "cassis", "zwarte bes", 1}, {"Pear", "poire", "peer", 1},
    {"Apple", "pomme", "appel", 1}, {"Peach", "pêche", "perzik", 1}, {"Raspberry", "framboise", "framboos", 1},
    {"Fig Leaf", "feuille de figuier", "vijgenblad", 1}, {"Sea Salt", "sel marin", "zeezout", 1},
    {"Galbanum", "galbanum", "galbanum", 1}, {"Juniper", "genièvre", "jeneverbes", 1}, {"Aldehydes", "aldéhydes", "aldehyden", 1},
    {"Lavender", "lavande", "lavendel", 1}, {"Rosemary", "romarin", "rozemarijn", 1}, {"Sage", "sauge", "salie", 1},
    {"Pineapple", "ananas", "ananas", 1}, {"Rhubarb", "rhubarbe", "rabarber", 1}, {"Cucumber", "concombre", "komkommer", 1},
    {"Rose", "rose", "roos", 2}, {"Jasmine", "jasmin", "jasmijn", 2}, {"Tuberose", "tubéreuse", "tuberoos", 2},
    {"Iris", "iris", "iris", 2}, {"Violet", "violette", "viooltje", 2}, {"Orange Blossom", "fleur d'oranger", "oranjebloesem", 2},
    {"Ylang-Ylang", "ylang-ylang", "ylang-ylang", 2}, {"Magnolia", "magnolia", "magnolia", 2}, {"Peony", "pivoine", "pioen", 2},
    {"Lily of the Valley", "muguet", "lelietje-van-dalen", 2}, {"Gardenia", "gardénia", "gardenia", 2},
    {"Freesia", "freesia", "fresia", 2}, {"Heliotrope", "héliotrope", "heliotroop", 2}, {"Mimosa", "mimosa", "mimosa", 2},
    {"Geranium", "géranium", "geranium", 2}, {"Orchid", "orchidée", "orchidee", 2}, {"Lotus", "lotus", "lotus", 2},
    {"Osmanthus", "osmanthus", "osmanthus", 2}, {"Honeysuckle", "chèvrefeuille", "kamperfoelie", 2}, {"Lilac", "lilas", "sering", 2},
    {"Cinnamon", "cannelle", "kaneel", 2}, {"Clove", "clou de girofle", "kruidnagel", 2}, {"Nutmeg", "muscade", "nootmuskaat", 2},
    {"Saffron", "safran", "saffraan", 2}, {"Black Pepper", "poivre noir", "zwarte peper", 2}, {"Plum", "prune", "pruim", 2},
    {"Cherry", "cerise", "kers", 2}, {"Fig", "figue", "vijg", 2}, {"Apricot", "abricot", "abrikoos", 2},
    {"Coconut", "noix de coco", "kokos", 2}, {"Tea", "thé", "thee", 2}, {"Mate", "maté", "maté", 2},
    {"Carnation", "œillet", "anjer", 2}, {"Immortelle", "immortelle", "strobloem", 2}, {"Cyclamen", "cyclamen", "cyclaam", 2},
    {"Water Lily", "nénuphar", "waterlelie", 2}, {"Champaca", "champaca", "champaca", 2}, {"Davana", "davana", "davana", 2},
    {"Sandalwood", "santal", "sandelhout", 3}, {"Cedarwood", "bois de cèdre", "cederhout", 3}, {"Vetiver", "vétiver", "vetiver", 3},
    {"Patchouli", "patchouli", "patchoeli", 3}, {"Oud", "oud", "oud", 3}, {"Vanilla", "vanille", "vanille", 3},
    {"Tonka Bean", "fève tonka", "tonkaboon", 3}, {"Amber", "ambre", "amber", 3}, {"Musk", "musc", "musk", 3},
    {"Benzoin", "benjoin", "benzoë", 3}, {"Labdanum", "labdanum", "labdanum", 3}, {"Myrrh", "myrrhe", "mirre", 3},
    {"Frankincense", "encens", "wierook", 3}, {"Oakmoss", "mousse de chêne", "eikenmos", 3}, {"Leather", "cuir", "leer", 3},
    {"Tobacco", "tabac", "tabak", 3}, {"Cashmere Wood", "bois de cachemire", "kasjmierhout", 3}, {"Guaiac Wood", "bois de gaïac", "pockhout", 3},
    {"Birch", "bouleau", "berk", 3}, {"Cypress", "cyprès", "cipres", 3}, {"Pine", "pin", "den", 3}, {"Ambergris", "ambre gris", "grijze amber", 3},
    {"Honey", "miel", "honing", 3}, {"Caramel", "caramel", "karamel", 3}, {"Praline", "praliné", "praline", 3},
    {"Cocoa", "cacao", "cacao", 3}, {"Coffee", "café", "koffie", 3}, {"Almond", "amande", "amandel", 3},
    {"Tolu Balsam", "baume de tolu", "tolubalsem", 3}, {"Opoponax", "opopanax", "opoponax", 3}, {"Styrax", "styrax", "styrax", 3},
    {"Castoreum", "castoréum", "castoreum", 3}, {"Suede", "daim", "suède", 3}, {"Moss", "mousse", "mos", 3},
});

// The first twelve rows name origins, the next eight a colour, state or treatment, and the last
// four a preparation. There is no German column and no paired table, so the order can change
// without breaking a match elsewhere in these tables.
inline constexpr auto qualifiers = std::to_array<Qualifier>({
    {"Sicilian", "de Sicile", "Siciliaanse"}, {"Calabrian", "de Calabre", "Calabrische"}, {"Egyptian", "d'Égypte", "Egyptische"},
    {"Bulgarian", "de Bulgarie", "Bulgaarse"}, {"Indian", "d'Inde", "Indiase"}, {"Madagascan", "de Madagascar", "Malagassische"},
    {"Haitian", "d'Haïti", "Haïtiaanse"}, {"Tunisian", "de Tunisie", "Tunesische"}, {"Provençal", "de Provence", "Provençaalse"},
    {"Moroccan", "du Maroc", "Marokkaanse"}, {"Turkish", "de Turquie", "Turkse"}, {"Javanese", "de Java", "Javaanse"},
    {"Wild", "sauvage", "wilde"}, {"White", "blanc", "witte"}, {"Black", "noir", "zwarte"}, {"Green", "vert", "groene"},
    {"Smoked", "fumé", "gerookte"}, {"Candied", "confit", "gekonfijte"}, {"Crushed", "écrasé", "gekneusde"},
    {"Sun-dried", "séché au soleil", "zongedroogde"}, {"Absolute of", "absolu", "absolue van"}, {"Essence of", "essence", "essence van"},
    {"Tincture of", "teinture", "tinctuur van"}, {"Accord of", "accord", "akkoord van"},
});

// Translations go by row, not by spelling: "Journey" is "Voyage" in French, while the English
// "Voyage" is "Traversée", which keeps the two rows distinct in French. The words are capitalised
// in each language because they form names. When adding a row, set the flag from the gender of the
// French word, not from the English or Dutch one.
inline constexpr auto nouns = std::to_array<Noun>({
    {"Night", "Nuit", true, "Nacht"}, {"Rose", "Rose", true, "Roos"}, {"Light", "Lumière", true, "Licht"},
    {"Sea", "Mer", true, "Zee"}, {"Garden", "Jardin", false, "Tuin"}, {"Summer", "Été", false, "Zomer"},
    {"Winter", "Hiver", false, "Winter"}, {"Velvet", "Velours", false, "Fluweel"}, {"Silk", "Soie", true, "Zijde"},
    {"Dawn", "Aube", true, "Dageraad"}, {"Dream", "Rêve", false, "Droom"}, {"Forest", "Forêt", true, "Woud"},
    {"Island", "Île", true, "Eiland"}, {"Star", "Étoile", true, "Ster"}, {"Moon", "Lune", true, "Maan"},
    {"Sun", "Soleil", false, "Zon"}, {"Rain", "Pluie", true, "Regen"}, {"Snow", "Neige", true, "Sneeuw"},
    {"Wood", "Bois", false, "Hout"}, {"Leather", "Cuir", false, "Leer"}, {"Spice", "Épice", true, "Specerij"},
    {"Honey", "Miel", false, "Honing"}, {"Salt", "Sel", false, "Zout"}, {"Smoke", "Fumée", true, "Rook"},
    {"Fig", "Figue", true, "Vijg"}, {"Tea", "Thé", false, "Thee"}, {"Heart", "Cœur", false, "Hart"},
    {"Kiss", "Baiser", false, "Kus"}, {"Secret", "Secret", false, "Geheim"}, {"Elixir", "Élixir", false, "Elixer"},
    {"Story", "Histoire", true, "Verhaal"}, {"Poem", "Poème", false, "Gedicht"}, {"Promise", "Promesse", true, "Belofte"},
    {"Journey", "Voyage", false, "Reis"}, {"Harbour", "Port", false, "Haven"}, {"Meadow", "Prairie", true, "Weide"},
    {"Dune", "Dune", true, "Duin"}, {"Tide", "Marée", true, "Getijde"}, {"Breeze", "Brise", true, "Bries"},
    {"Flame", "Flamme", true, "Vlam"}, {"Shadow", "Ombre", true, "Schaduw"}, {"Mirror", "Miroir", false, "Spiegel"},
    {"Pearl", "Perle", true, "Parel"}, {"Gold", "Or", false, "Goud"}, {"Hour", "Heure", true, "Uur"},
    {"Orchard", "Verger", false, "Boomgaard"}, {"Cloud", "Nuage", false, "Wolk"}, {"River", "Rivière", true, "Rivier"},
    {"Letter", "Lettre", true, "Brief"}, {"Dance", "Danse", true, "Dans"}, {"Voyage", "Traversée", true, "Overtocht"},
});

// A word may also be a noun above with other translations: "Velvet" is "Velours" and "Fluweel"
// there, but "Velouté" or "Veloutée" and "Fluwelen" here. The two tables therefore cannot borrow
// each other's rows. The Dutch forms do not share one ending ("Blauwe", "Gouden"), so they are
// stored rather than derived by a rule.
inline constexpr auto adjectives = std::to_array<Adjective>({
    {"Blue", "Bleu", "Bleue", "Blauwe"}, {"White", "Blanc", "Blanche", "Witte"}, {"Black", "Noir", "Noire", "Zwarte"},
    {"Golden", "Doré", "Dorée", "Gouden"}, {"Wild", "Sauvage", "Sauvage", "Wilde"}, {"Tender", "Tendre", "Tendre", "Tedere"},
    {"Pure", "Pur", "Pure", "Pure"}, {"Soft", "Doux", "Douce", "Zachte"}, {"Bright", "Éclatant", "Éclatante", "Heldere"},
    {"Deep", "Profond", "Profonde", "Diepe"}, {"Eternal", "Éternel", "Éternelle", "Eeuwige"}, {"Green", "Vert", "Verte", "Groene"},
    {"Red", "Rouge", "Rouge", "Rode"}, {"Silver", "Argenté", "Argentée", "Zilveren"}, {"Hidden", "Caché", "Cachée", "Verborgen"},
    {"Warm", "Chaud", "Chaude", "Warme"}, {"Quiet", "Paisible", "Paisible", "Stille"}, {"First", "Premier", "Première", "Eerste"},
    {"Last", "Dernier", "Dernière", "Laatste"}, {"Lost", "Perdu", "Perdue", "Verloren"}, {"Sacred", "Sacré", "Sacrée", "Heilige"},
    {"Velvet", "Velouté", "Veloutée", "Fluwelen"}, {"Crystal", "Cristallin", "Cristalline", "Kristallen"},
    {"Electric", "Électrique", "Électrique", "Elektrische"}, {"Free", "Libre", "Libre", "Vrije"}, {"Rare", "Rare", "Rare", "Zeldzame"},
});

// An entry is one complete surname, hyphen included, as in "Saint-Aubin". Many have accents, so
// the number of bytes in an entry can exceed its number of letters; lengths measured with strlen
// are not character counts.
inline constexpr auto frenchSurnames = std::to_array<const char*>({
    "Lefèvre", "Bérard", "Duchêne", "Moreau", "Séverin", "Delorme", "Valmont", "Aubéry", "Marchetti", "Roussel",
    "Chevrier", "Lemaître", "Fauré", "Giraud", "Verlaine", "Desrosiers", "Castaing", "Montferrand", "Beaulieu", "Ferrière",
    "Lacombe", "Vautrin", "Dufresne", "Mérignac", "Rochefort", "Sauvageot", "Thibault", "Vidal", "Joubert", "Laurençin",
    "Hébert", "Clément", "Delaunay", "Garnier", "Perrault", "Brévanne", "Charpentier", "Dumoulin", "Fontaine", "Lévêque",
    "Noiret", "Quérel", "Rivière", "Saint-Aubin", "Tessier", "Vasseur", "Aragon", "Bellanger", "Courbière", "Étienne",
});

// Prefixes belong to the surname and are separated by spaces, so "Van der Berg" is one entry of
// three words. Code that splits a full name at its first space still keeps the surname whole if
// the given name comes first, since the entries of givenNames contain no space. Splitting at the
// last space would leave only "Berg".
inline constexpr auto dutchSurnames = std::to_array<const char*>({
    "Van der Berg", "De Vries", "Van Dijk", "Jansen", "Bakker", "Visser", "Smit", "Meijer", "De Jong", "Mulder",
    "Dekker", "Hendriks", "Van Leeuwen", "Brouwer", "De Wit", "Dijkstra", "Smits", "De Graaf", "Van der Meer", "Vermeulen",
    "Kuipers", "Peeters", "Maes", "Willems", "Claes", "Goossens", "Wouters", "Verhoeven", "Jacobs", "Mertens",
    "Coppens", "Verbruggen", "Lambrechts", "Roelofs", "Van Oosterhout", "Ter Haar", "Van Aerden", "Gerritsen", "Hoekstra", "Zwart",
    "Van Loon", "Boschma", "Van Houten", "De Ruyter", "Verschuren",
});

// Mostly plain ASCII, with "Sørensen" and "Wójcik" as the exceptions, so this list alone exercises
// little of the handling of accented text. The hyphen in "Yardley-Cole" is part of a single entry.
inline constexpr auto otherSurnames = std::to_array<const char*>({
    "Ashgrove", "Bellweather", "Calloway", "Darnell", "Everly", "Fairbourne", "Greywell", "Hartley", "Ingram", "Kestrel",
    "Lindqvist", "Marlowe", "Northam", "Orsini", "Pellegrini", "Quinlan", "Rosetti", "Sandoval", "Thorne", "Valcourt",
    "Whitlock", "Yardley-Cole", "Zanetti", "Abernathy", "Brightwater", "Castellano", "Delacorte", "Esposito", "Falconer", "Galloway",
    "Norrholm", "Okonkwo", "Petrakis", "Rahimi", "Sørensen", "Tanaka", "Ueda", "Varga", "Wójcik", "Nakamura",
});

// The first twenty entries all carry a diacritic and the last twenty have none. Code that takes
// only the first few entries would therefore see accented names only; a choice spread evenly over
// the list gives about half of each.
inline constexpr auto givenNames = std::to_array<const char*>({
    "Élodie", "Zoë", "Noël", "Daniël", "Chloë", "Raphaël", "Anaïs", "Hélène", "Joëlle", "Michaël",
    "Léa", "Amélie", "Céline", "Gaëlle", "Jérôme", "Loïc", "Mathéo", "Noémie", "Renée", "Thérèse",
    "Anouk", "Femke", "Sanne", "Lotte", "Maarten", "Joris", "Bram", "Ilse", "Wouter", "Sjoerd",
    "Clara", "Isabel", "Marco", "Lucia", "Oliver", "Ruby", "Theo", "Nadia", "Felix", "Ingrid",
});

// Words that open a house name: "Atelier", "Maison", "Huis", ...
inline constexpr auto brandWords = std::to_array<const char*>({
    "Maison", "Atelier", "Parfums", "Huis", "Studio", "Officina", "Laboratoire", "Compagnie", "Collection", "Essences",
});

// Invented single-word names ("Solène").
inline constexpr auto invented = std::to_array<const char*>({
    "Solène", "Azuréa", "Nérolia", "Élyra", "Zoëlle", "Maréa", "Ombrëa", "Célestine", "Lumina", "Véridis",
    "Aurélie", "Sérénade", "Océane", "Noctéa", "Ambréa", "Frésia", "Iriséa", "Calyssa", "Mirëlle", "Vesperine",
    "Zéphyra", "Orléane", "Saphira", "Tiaré", "Ondine", "Ysolde", "Brisée", "Halcyon", "Verdane", "Elowen",
});

// Edition suffixes of fragrance names: " Intense", " Eau de Toilette", ...
inline constexpr auto editions = std::to_array<const char*>({
    " Intense", " Eau de Parfum", " Eau de Toilette", " Extrait", " Absolu", " Légère", " Nuit", " Sport",
    " Pour Homme", " Pour Femme", " Eau Fraîche", " Élixir", " Privé", " Cologne", " Édition Été",
});

// Stored in English only, with no columns or paired table for other languages. Names of several
// words, such as "United Arab Emirates", are single entries, so a space does not separate
// countries.
inline constexpr auto countries = std::to_array<const char*>({
    "France", "Italy", "Netherlands", "Belgium", "Spain", "United Kingdom", "United States", "Switzerland",
    "Germany", "Sweden", "Japan", "United Arab Emirates",
});

// germanAccords follows these 48 positions. Several words are also ingredients, but the two tables
// number them independently: "Leather" is at 13 here and at 82 in ingredients. A position from one
// table must not be used in the other, even where the words agree.
inline constexpr auto accords = std::to_array<const char*>({
    "Woody", "Floral", "Citrus", "Fresh Spicy", "Warm Spicy", "Amber", "Musky", "Powdery", "Sweet", "Fruity",
    "Aromatic", "Green", "Aquatic", "Leather", "Smoky", "Earthy", "Balsamic", "Vanilla", "Rose", "White Floral",
    "Yellow Floral", "Tuberose", "Iris", "Violet", "Oud", "Animalic", "Honey", "Lactonic", "Coconut", "Tropical",
    "Herbal", "Lavender", "Mossy", "Patchouli", "Tobacco", "Coffee", "Cacao", "Almond", "Cherry", "Soapy",
    "Aldehydic", "Metallic", "Mineral", "Salty", "Ozonic", "Marine", "Camphor", "Conifer",
});

// The families, by familyId 0 to 13.
inline constexpr auto families = std::to_array<Triple>({
    {"Water", "Aquatique", "Water"}, {"Floral", "Floral", "Bloemig"}, {"Soft Floral", "Floral doux", "Zacht bloemig"},
    {"Floral Oriental", "Floral oriental", "Bloemig oosters"}, {"Soft Oriental", "Oriental doux", "Zacht oosters"},
    {"Oriental", "Oriental", "Oosters"}, {"Woody Oriental", "Oriental boisé", "Houtig oosters"}, {"Mossy Woods", "Bois moussus", "Bemoste houten"},
    {"Dry Woods", "Bois secs", "Droge houten"}, {"Citrus", "Hespéridé", "Citrus"}, {"Green", "Vert", "Groen"},
    {"Aromatic", "Aromatique", "Aromatisch"}, {"Woods", "Boisé", "Houtig"}, {"Fruity", "Fruité", "Fruitig"},
});

// The group of each family, by familyId.
inline constexpr auto familyGroups = std::to_array<const char*>({
    "Fresh", "Floral", "Floral", "Floral", "Oriental", "Oriental", "Oriental", "Woody", "Woody", "Fresh", "Fresh", "Fresh", "Woody", "Fresh",
});

// Every familyId needs a group at the same position. The group cannot be read off the family's
// name: family 6, "Woody Oriental", belongs to "Oriental", while family 7, "Mossy Woods", belongs
// to "Woody". A family added without its group stops the build here.
static_assert(familyGroups.size() == families.size());

// The styles, styleId 1 to 8.
inline constexpr auto styles = std::to_array<Triple>({
    {"Delicious", "Gourmand", "Heerlijk"}, {"Earthy", "Terreux", "Aards"}, {"Elegant", "Élégant", "Elegant"},
    {"Fresh", "Frais", "Fris"}, {"Fun & Fruity", "Fruité et joyeux", "Vrolijk fruitig"}, {"Romantic", "Romantique", "Romantisch"},
    {"Sensual", "Sensuel", "Sensueel"}, {"Suave", "Suave", "Verfijnd"},
});

// The second sentences of stories.
inline constexpr auto storyClosings = std::to_array<Triple>({
    {"It was made for long evenings by the sea.", "Il est né pour les longues soirées au bord de la mer.", "Het is gemaakt voor lange avonden aan zee."},
    {"The perfumer wanted the warmth of a room just after the fire has gone out.",
     "Le parfumeur voulait la chaleur d'une pièce juste après que le feu s'est éteint.",
     "De parfumeur wilde de warmte van een kamer net nadat het vuur is gedoofd."},
    {"Wear it on a bright morning and it stays with you until dusk.", "Porté un matin clair, il vous accompagne jusqu'au crépuscule.",
     "Draag het op een heldere ochtend en het blijft tot de schemering bij je."},
    {"It recalls a market in early summer, baskets still wet with dew.", "Il rappelle un marché au début de l'été, les paniers encore humides de rosée.",
     "Het doet denken aan een markt in de vroege zomer, de manden nog nat van de dauw."},
    {"A quiet scent, close to the skin, for those who like to be discovered slowly.",
     "Un parfum discret, près de la peau, pour celles et ceux qui aiment être découverts lentement.",
     "Een stille geur, dicht op de huid, voor wie graag langzaam ontdekt wordt."},
    {"The bottle was drawn after an old lantern found in a harbour town.", "Le flacon a été dessiné d'après une vieille lanterne trouvée dans un port.",
     "De flacon is getekend naar een oude lantaarn uit een havenstadje."},
    {"It is the house's tribute to the gardens of its first workshop.", "C'est l'hommage de la maison aux jardins de son premier atelier.",
     "Het is het eerbetoon van het huis aan de tuinen van zijn eerste atelier."},
    {"Bold at first, it softens into something almost tender.", "Audacieux au premier abord, il s'adoucit en quelque chose de presque tendre.",
     "Eerst gedurfd, daarna zacht en bijna teder."},
});

// German, which the tables have no columns for and the side table of further languages holds:
// by the same positions as the English words above.
inline constexpr auto germanIngredients = std::to_array<const char*>({
    "Bergamotte", "Zitrone", "Mandarine", "Grapefruit", "Bitterorange", "Limette", "Yuzu", "Neroli", "Petitgrain", "Rosa Pfeffer",
    "Kardamom", "Ingwer", "Minze", "Basilikum", "Schwarze Johannisbeere", "Birne", "Apfel", "Pfirsich", "Himbeere", "Feigenblatt",
    "Meersalz", "Galbanum", "Wacholder", "Aldehyde", "Lavendel", "Rosmarin", "Salbei", "Ananas", "Rhabarber", "Gurke",
    "Rose", "Jasmin", "Tuberose", "Iris", "Veilchen", "Orangenblüte", "Ylang-Ylang", "Magnolie", "Pfingstrose", "Maiglöckchen",
    "Gardenie", "Freesie", "Heliotrop", "Mimose", "Geranie", "Orchidee", "Lotus", "Osmanthus", "Geißblatt", "Flieder",
    "Zimt", "Gewürznelke", "Muskatnuss", "Safran", "Schwarzer Pfeffer", "Pflaume", "Kirsche", "Feige", "Aprikose", "Kokosnuss",
    "Tee", "Mate", "Nelke", "Immortelle", "Alpenveilchen", "Seerose", "Champaca", "Davana", "Sandelholz", "Zedernholz",
    "Vetiver", "Patschuli", "Oud", "Vanille", "Tonkabohne", "Amber", "Moschus", "Benzoe", "Labdanum", "Myrrhe",
    "Weihrauch", "Eichenmoos", "Leder", "Tabak", "Kaschmirholz", "Guajakholz", "Birke", "Zypresse", "Kiefer", "Ambra",
    "Honig", "Karamell", "Praliné", "Kakao", "Kaffee", "Mandel", "Tolubalsam", "Opoponax", "Styrax", "Castoreum",
    "Wildleder", "Moos",
});
// Catches an ingredient added or removed on one side only. Two German words exchanged by mistake
// pass, since only the lengths are compared. Near-alike words deserve attention: "Amber" at 75
// translates Amber, and "Ambra" at 89 translates Ambergris.
static_assert(germanIngredients.size() == ingredients.size());

// One label per accord, in the order of the English list: "Lactonic" at 27 is "Milchig" at 27. The
// labels are mostly adjectives standing alone, with no inflected ending, so they suit a list of
// accords better than a place before a noun.
inline constexpr auto germanAccords = std::to_array<const char*>({
    "Holzig", "Blumig", "Zitrus", "Frisch-würzig", "Warm-würzig", "Amber", "Moschusartig", "Pudrig", "Süß", "Fruchtig",
    "Aromatisch", "Grün", "Aquatisch", "Leder", "Rauchig", "Erdig", "Balsamisch", "Vanille", "Rose", "Weißblumig",
    "Gelbblumig", "Tuberose", "Iris", "Veilchen", "Oud", "Animalisch", "Honig", "Milchig", "Kokosnuss", "Tropisch",
    "Krautig", "Lavendel", "Moosig", "Patschuli", "Tabak", "Kaffee", "Kakao", "Mandel", "Kirsche", "Seifig",
    "Aldehydisch", "Metallisch", "Mineralisch", "Salzig", "Ozonisch", "Marin", "Kampfer", "Nadelholz",
});
// Without equal lengths, a position valid for the English list could run past the end of the
// German one, or a trailing label could never be matched.
static_assert(germanAccords.size() == accords.size());

// Indexed directly by familyId, as the English table is, so 0 is "Wasser" and 13 is "Fruchtig".
// The family "Woods" at 12 is the noun "Hölzer", whereas the accord "Woody" is "Holzig"; the
// labels of the two tables are not interchangeable.
inline constexpr auto germanFamilies = std::to_array<const char*>({
    "Wasser", "Blumig", "Sanft blumig", "Blumig orientalisch", "Sanft orientalisch", "Orientalisch", "Holzig orientalisch",
    "Moosige Hölzer", "Trockene Hölzer", "Zitrus", "Grün", "Aromatisch", "Hölzer", "Fruchtig",
});
// Together with the earlier check on familyGroups, this ties three tables to one length, so a new
// family needs a row in families, a group and a German label before the build succeeds.
static_assert(germanFamilies.size() == families.size());

// Styles are numbered from 1 while positions start at 0, so a lookup subtracts one: styleId 4 is
// at position 3, "Fresh" in English and "Frisch" here. Families need no such step because their
// identifiers start at 0.
inline constexpr auto germanStyles = std::to_array<const char*>({
    "Köstlich", "Erdig", "Elegant", "Frisch", "Fruchtig & frech", "Romantisch", "Sinnlich", "Kultiviert",
});
// Guards the length alone; the shift by one between styleId and position applies equally to both
// tables and is left to the code that looks a style up.
static_assert(germanStyles.size() == styles.size());

// Each entry is a full sentence with its own full stop, so it can follow a first sentence after a
// single space. Several refer back to the scent with "er" or "ihn", which fits a masculine noun
// such as "Duft" in the sentence before. The order is that of storyClosings: position 5 speaks of
// the bottle and the lantern in every language.
inline constexpr auto germanStoryClosings = std::to_array<const char*>({
    "Er ist für lange Abende am Meer gemacht.",
    "Der Parfümeur wollte die Wärme eines Zimmers, kurz nachdem das Feuer erloschen ist.",
    "Tragen Sie ihn an einem hellen Morgen, und er bleibt bis zur Dämmerung bei Ihnen.",
    "Er erinnert an einen Markt im Frühsommer, die Körbe noch nass vom Tau.",
    "Ein leiser Duft, nah an der Haut, für alle, die gern langsam entdeckt werden.",
    "Der Flakon wurde nach einer alten Laterne aus einer Hafenstadt gezeichnet.",
    "Er ist die Hommage des Hauses an die Gärten seines ersten Ateliers.",
    "Zuerst kühn, wird er weich und beinahe zärtlich.",
});
// A closing added in three languages must get its German sentence too, or the build stops. That
// the sentences at one position say the same thing has to be checked by reading them.
static_assert(germanStoryClosings.size() == storyClosings.size());

} // namespace olvy::catalog::vocabulary
