-- The Olvy catalogue: every table the app reads, columns in their stored order.
-- Statements that read whole rows ("select *", "select f.*") map columns by position,
-- so the order of columns here is part of the file format; never reorder, only append.
-- Keys carry plain indexes, not uniqueness constraints: the app tolerates repeated keys
-- (the last row wins) and the catalogue builder is what refuses them.

create table fragrance (
    id integer not null,
    name text,
    pronunciation text,
    brand_id integer,
    gender_id integer,
    family_id integer,
    note_id integer,
    sub_note_id text,
    sales_text text,
    country text,
    month integer,
    year integer,
    large_image text,
    medium_image text,
    small_image text,
    eng_search text,
    show_notes integer,
    story_id integer,
    last_modified real,
    stocked integer not null default 1,
    external_product_id text,
    fr_name text,
    nl_name text
);
create index fragrance_id on fragrance (id);
create index fragrance_family on fragrance (family_id);
create index fragrance_brand on fragrance (brand_id);
create index fragrance_note on fragrance (note_id);

create table brand (
    id integer not null,
    name text,
    niche integer,
    selective integer,
    mass integer,
    masstige integer,
    direct_retail integer,
    artist integer,
    automobile integer,
    celebrity integer,
    fashion_designer integer,
    fashion_retailer integer,
    luxury integer,
    sporty integer,
    owner_id integer,
    last_modified real,
    eng_search text,
    consolidated_brand_id integer
);
create index brand_id on brand (id);
create index brand_consolidated on brand (consolidated_brand_id);

create table consolidated_brand (
    id integer not null,
    name text
);
create index consolidated_brand_id on consolidated_brand (id);

-- sort_order is kept for the content team; the app never reads it.
create table family (
    id integer not null,
    name text,
    family_group text,
    sort_order integer,
    fr_name text,
    nl_name text,
    last_modified real
);
create index family_id on family (id);

create table gender (
    id integer not null,
    name text,
    last_modified real
);

create table note (
    id integer not null,
    name text,
    fr_name text,
    nl_name text,
    sort_order integer,
    last_modified real
);
create index note_id on note (id);

create table sub_note (
    id text not null,
    sub_note text,
    last_modified real
);
create index sub_note_id on sub_note (id);

create table story (
    id integer not null,
    story text,
    fr_story text,
    nl_story text,
    last_modified real
);
create index story_id on story (id);

create table owner (
    id integer not null,
    name text,
    url text,
    last_modified real
);

create table supplier (
    id integer not null,
    name text,
    url text,
    last_modified real
);

create table perfumer (
    id integer not null,
    name text,
    last_modified real
);

create table bottle_designer (
    id integer not null,
    name text,
    url text,
    last_modified real
);

create table creative_direction (
    fragrance_id integer not null,
    direction text,
    last_modified real
);

create table accord_type (
    id integer not null,
    accord_type text
);

create table pyramid_type (
    id integer not null,
    type text,
    last_modified real
);

create table accord (
    id integer not null,
    name text,
    last_modified real,
    note_consolidated_id integer
);
create index accord_id on accord (id);

create table accord_fragrance_link (
    fragrance_id integer not null,
    accord_id integer not null,
    accord_type_id integer,
    dominant integer,
    impressions integer,
    last_modified real,
    note_consolidated_id integer
);
create index accord_fragrance_link_fragrance on accord_fragrance_link (fragrance_id);
create index accord_fragrance_link_accord on accord_fragrance_link (accord_id);

create table pyramid (
    id integer not null,
    name text,
    last_modified real,
    note_consolidated_id integer
);
create index pyramid_id on pyramid (id);

create table pyramid_fragrance_link (
    fragrance_id integer not null,
    pyramid_id integer not null,
    pyramid_type_id integer,
    dominant integer,
    impressions integer,
    last_modified real,
    note_consolidated_id integer
);
create index pyramid_fragrance_link_fragrance on pyramid_fragrance_link (fragrance_id);
create index pyramid_fragrance_link_pyramid on pyramid_fragrance_link (pyramid_id);

-- The three people-and-firm links differ in column order: the bottle designer table puts
-- the fragrance first, the other two put the supplier or perfumer first.
create table bottle_designer_fragrance_link (
    fragrance_id integer not null,
    bottle_designer_id integer not null,
    last_modified real
);

create table supplier_fragrance_link (
    supplier_id integer not null,
    fragrance_id integer not null,
    last_modified real
);

create table perfumer_fragrance_link (
    perfumer_id integer not null,
    fragrance_id integer not null,
    last_modified real
);

create table note_consolidated (
    id integer not null,
    name text,
    fr_name text,
    nl_name text,
    last_modified real
);
create index note_consolidated_id on note_consolidated (id);

create table note_consolidated_fragrance_link (
    note_consolidated_id integer not null,
    fragrance_id integer not null
);
create index note_consolidated_fragrance_link_note on note_consolidated_fragrance_link (note_consolidated_id);
create index note_consolidated_fragrance_link_fragrance on note_consolidated_fragrance_link (fragrance_id);

create table recommendation (
    parent_fragrance_id integer not null,
    recommendation_fragrance_id integer not null,
    family_id integer,
    note_id integer,
    sub_note_id integer,
    line integer,
    priority integer,
    gender integer
);
create index recommendation_parent on recommendation (parent_fragrance_id);

create table family_recommendation (
    gender integer,
    fragrance_id integer not null,
    family_id integer,
    priority integer
);
create index family_recommendation_fragrance on family_recommendation (fragrance_id);

create table sub_family_recommendation (
    gender integer,
    fragrance_id integer not null,
    family_id integer,
    sub_family_id integer,
    priority integer
);
create index sub_family_recommendation_fragrance on sub_family_recommendation (fragrance_id);

-- A style's fragrances; the third column is the style.
create table style_recommendation (
    gender integer,
    fragrance_id integer not null,
    style_id integer not null,
    priority integer
);
create index style_recommendation_style on style_recommendation (style_id);
create index style_recommendation_fragrance on style_recommendation (fragrance_id);

create table style (
    id integer not null,
    name text,
    fr_name text,
    nl_name text
);

-- Texts in further languages, beside the tables above and never inside them: the text of
-- column `column_name` of the row whose `id` is `row_id` in `table_name`, in `language` (a
-- two-letter code). `row_id` is text because sub-note keys are. The table is optional: a
-- catalogue without it shows the texts of the tables' own columns.
create table localized_text (
    table_name text not null,
    row_id text not null,
    column_name text not null,
    language text not null,
    text text not null
);
create unique index localized_text_key on localized_text (table_name, column_name, language, row_id);

create table data_update (
    last_update real
);
