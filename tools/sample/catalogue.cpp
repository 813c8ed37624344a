// The sample restaurant's catalogue: "RESTAURANTE BAR LA HACIENDA", a restaurant and bar with
// nine outlets. Prices are in pesos; recipe quantities are in the ingredients' analysis units
// (grams, millilitres, pieces, minutes) and in the sub-recipes' own units (a litre of sauce, a
// kilo of dough, one pizza base).
#include "catalogue.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <stdexcept>

#include "plat/cp437.hpp"

namespace sample::detail {
namespace {

// ---------------------------------------------------------------------------------------------
// The restaurant's own catalogue.

struct GroupRow {
  const char* code;  // the title record's code (number 0001)
  const char* title;
};

// A code is seven digits: one for the record type, two for the group and four for the number, so
// "6030001" is type 6, group 3, number 1. The type digit decides which list of the catalogue the
// title joins. Row order does not matter, because build_catalogue sorts each list by code at the
// end.
const GroupRow kGroupTitles[] = {
    {"1010001", "CARNES"},
    {"1020001", "PESCADOS Y MARISCOS"},
    {"1030001", "LACTEOS Y HUEVO"},
    {"1040001", "FRUTAS Y VERDURAS"},
    {"1050001", "ABARROTES"},
    {"1060001", "PANADERIA Y HARINAS"},
    {"1070001", "BEBIDAS Y CAFÉ"},
    {"1080001", "VINOS Y LICORES"},
    {"1090001", "CERVEZAS"},
    {"1100001", "REPOSTERIA"},
    {"2010001", "MANO DE OBRA COCINA"},
    {"2020001", "MANO DE OBRA SERVICIO"},
    {"3010001", "EQUIPO DE COCINA"},
    {"3020001", "EQUIPO DE BAR Y SERVICIO"},
    {"4010001", "SALSAS"},
    {"4020001", "MASAS Y BASES"},
    {"5010001", "PREPARACIONES DE COCINA"},
    {"5020001", "MEZCLAS DE BAR"},
    {"6010001", "ENTRADAS"},
    {"6020001", "SOPAS Y CREMAS"},
    {"6030001", "PLATOS FUERTES"},
    {"6040001", "POSTRES"},
    {"6050001", "BANQUETES"},
    {"6060001", "BEBIDAS SIN ALCOHOL"},
    {"6070001", "COCTELERIA"},
    {"6080001", "LICORES"},
    {"6090001", "CERVEZAS"},
    {"6100001", "VINOS"},
};

// Texts are UTF-8 here, and build_catalogue converts the description to code page 437. The units
// are copied without conversion, so they must stay plain ASCII.
struct IngredientRow {
  const char* code;
  const char* description;
  const char* purchase_unit;
  double purchase_unit_cost;
  const char* analysis_unit;
  // Analysis units in one purchase unit. A CJA of 24 soft drinks at 156.00 comes to 6.50 a piece,
  // and a KG of eggs counts as 16 pieces.
  double conversion_factor;
};

// Raw materials are bought by the kilo, litre, piece, box, bottle or keg and used in recipes by
// the gram, millilitre or piece; labour and equipment are paid by the hour and used by the minute.
const IngredientRow kIngredients[] = {
    // Carnes
    {"1010002", "FILETE DE RES", "KG", 148.00, "GR", 1000},
    {"1010003", "ARRACHERA DE RES", "KG", 125.00, "GR", 1000},
    {"1010004", "CARNE MOLIDA DE RES", "KG", 62.00, "GR", 1000},
    {"1010005", "LOMO DE CERDO", "KG", 69.00, "GR", 1000},
    {"1010006", "PECHUGA DE POLLO", "KG", 48.50, "GR", 1000},
    {"1010007", "CHORIZO", "KG", 56.00, "GR", 1000},
    {"1010008", "TOCINO AHUMADO", "KG", 72.00, "GR", 1000},
    {"1010009", "JAMON DE PIERNA", "KG", 64.00, "GR", 1000},
    // Pescados y mariscos
    {"1020002", "FILETE DE HUACHINANGO", "KG", 98.00, "GR", 1000},
    {"1020003", "CAMARON GRANDE", "KG", 165.00, "GR", 1000},
    {"1020004", "PULPO", "KG", 115.00, "GR", 1000},
    {"1020005", "SALMON NORUEGO", "KG", 185.00, "GR", 1000},
    {"1020006", "ATUN FRESCO", "KG", 132.00, "GR", 1000},
    // Lácteos y huevo
    {"1030002", "LECHE ENTERA", "LT", 5.80, "ML", 1000},
    {"1030003", "CREMA ACIDA", "LT", 24.00, "ML", 1000},
    {"1030004", "QUESO MANCHEGO", "KG", 82.00, "GR", 1000},
    {"1030005", "QUESO OAXACA", "KG", 61.00, "GR", 1000},
    {"1030006", "QUESO PARMESANO", "KG", 210.00, "GR", 1000},
    {"1030007", "MANTEQUILLA", "KG", 46.00, "GR", 1000},
    {"1030008", "HUEVO BLANCO", "KG", 11.50, "PZA", 16},
    {"1030009", "QUESO MOZZARELLA", "KG", 74.00, "GR", 1000},
    // Frutas y verduras
    {"1040002", "JITOMATE SALADET", "KG", 8.50, "GR", 1000},
    {"1040003", "CEBOLLA BLANCA", "KG", 6.20, "GR", 1000},
    {"1040004", "AJO", "KG", 38.00, "GR", 1000},
    {"1040005", "CHILE SERRANO", "KG", 12.00, "GR", 1000},
    {"1040006", "AGUACATE HASS", "KG", 26.00, "GR", 1000},
    {"1040007", "LIMON SIN SEMILLA", "KG", 7.50, "GR", 1000},
    {"1040008", "LECHUGA ROMANA", "PZA", 6.50, "PZA", 1},
    {"1040009", "PAPA BLANCA", "KG", 7.00, "GR", 1000},
    {"1040010", "ZANAHORIA", "KG", 5.20, "GR", 1000},
    {"1040011", "CILANTRO", "KG", 15.00, "GR", 1000},
    {"1040012", "NARANJA PARA JUGO", "KG", 4.80, "GR", 1000},
    {"1040013", "FRESA", "KG", 32.00, "GR", 1000},
    {"1040014", "CHAMPIÑON BLANCO", "KG", 42.00, "GR", 1000},
    {"1040015", "PIÑA MIEL", "PZA", 14.00, "GR", 1500},
    {"1040016", "TOMATE VERDE", "KG", 9.00, "GR", 1000},
    // Abarrotes
    {"1050002", "ACEITE DE OLIVA EXTRA VIRGEN", "LT", 98.00, "ML", 1000},
    {"1050003", "ACEITE VEGETAL", "LT", 24.00, "ML", 1000},
    {"1050004", "ARROZ BLANCO", "KG", 12.50, "GR", 1000},
    {"1050005", "FRIJOL NEGRO", "KG", 18.00, "GR", 1000},
    {"1050006", "AZUCAR ESTANDAR", "KG", 9.20, "GR", 1000},
    {"1050007", "SAL DE MESA", "KG", 4.50, "GR", 1000},
    {"1050008", "PIMIENTA NEGRA MOLIDA", "KG", 125.00, "GR", 1000},
    {"1050009", "PASTA SPAGHETTI", "KG", 22.00, "GR", 1000},
    {"1050010", "PASTA PARA LASAÑA", "KG", 38.00, "GR", 1000},
    {"1050011", "CONSOMÉ DE POLLO EN POLVO", "KG", 82.00, "GR", 1000},
    {"1050012", "TORTILLA DE MAIZ", "KG", 14.00, "GR", 1000},
    {"1050013", "TOTOPOS DE MAIZ", "KG", 36.00, "GR", 1000},
    {"1050014", "PURÉ DE TOMATE", "KG", 16.00, "GR", 1000},
    {"1050015", "CHILE CHIPOTLE ADOBADO", "KG", 48.00, "GR", 1000},
    // Panadería y harinas
    {"1060002", "HARINA DE TRIGO", "KG", 10.50, "GR", 1000},
    {"1060003", "LEVADURA SECA", "KG", 95.00, "GR", 1000},
    {"1060004", "PAN BOLILLO", "PZA", 1.60, "PZA", 1},
    {"1060005", "PAN MOLIDO", "KG", 28.00, "GR", 1000},
    {"1060006", "PAN PARA HAMBURGUESA", "PZA", 3.20, "PZA", 1},
    // Bebidas y café
    {"1070002", "REFRESCO DE COLA 355 ML", "CJA", 156.00, "PZA", 24},
    {"1070003", "AGUA MINERAL 355 ML", "CJA", 132.00, "PZA", 24},
    {"1070004", "AGUA PURIFICADA GARRAFON 20 LT", "GAR", 18.00, "ML", 20000},
    {"1070005", "CAFÉ EN GRANO", "KG", 185.00, "GR", 1000},
    {"1070006", "TÉ DE MANZANILLA EN SOBRE", "CJA", 65.00, "PZA", 100},
    {"1070007", "HIELO EN CUBOS BOLSA 5 KG", "BOL", 22.00, "GR", 5000},
    {"1070008", "JUGO DE PIÑA", "LT", 18.00, "ML", 1000},
    {"1070009", "CREMA DE COCO LATA 425 ML", "LATA", 28.00, "ML", 425},
    // Vinos y licores
    {"1080002", "TEQUILA BLANCO 100% AGAVE", "BOT", 210.00, "ML", 750},
    {"1080003", "RON BLANCO", "BOT", 125.00, "ML", 750},
    {"1080004", "VODKA", "BOT", 155.00, "ML", 750},
    {"1080005", "WHISKY ESCOCÉS 12 AÑOS", "BOT", 485.00, "ML", 750},
    {"1080006", "BRANDY", "BOT", 142.00, "ML", 750},
    {"1080007", "LICOR DE NARANJA", "BOT", 265.00, "ML", 700},
    {"1080008", "VINO TINTO DE LA CASA", "BOT", 115.00, "ML", 750},
    {"1080009", "VINO BLANCO DE LA CASA", "BOT", 108.00, "ML", 750},
    // Cervezas
    {"1090002", "CERVEZA CLARA 355 ML", "CJA", 265.00, "PZA", 24},
    {"1090003", "CERVEZA OSCURA 355 ML", "CJA", 285.00, "PZA", 24},
    {"1090004", "CERVEZA DE BARRIL 50 LT", "BARR", 1650.00, "ML", 50000},
    // Repostería
    {"1100002", "CHOCOLATE SEMIAMARGO", "KG", 135.00, "GR", 1000},
    {"1100003", "EXTRACTO DE VAINILLA", "LT", 85.00, "ML", 1000},
    {"1100004", "POLVO PARA HORNEAR", "KG", 60.00, "GR", 1000},
    {"1100005", "LECHE CONDENSADA LATA 397 GR", "LATA", 21.00, "GR", 397},
    {"1100006", "LECHE EVAPORADA LATA 360 ML", "LATA", 13.50, "ML", 360},
    // Mano de obra
    {"2010002", "CHEF EJECUTIVO", "HR", 95.00, "MIN", 60},
    {"2010003", "COCINERO", "HR", 48.00, "MIN", 60},
    {"2010004", "AYUDANTE DE COCINA", "HR", 32.00, "MIN", 60},
    {"2010005", "PASTELERO", "HR", 52.00, "MIN", 60},
    {"2020002", "CANTINERO", "HR", 42.00, "MIN", 60},
    {"2020003", "MESERO", "HR", 30.00, "MIN", 60},
    {"2020004", "BARISTA", "HR", 36.00, "MIN", 60},
    // Equipo
    {"3010002", "ESTUFA INDUSTRIAL", "HR", 14.00, "MIN", 60},
    {"3010003", "HORNO DE CONVECCION", "HR", 21.00, "MIN", 60},
    {"3010004", "FREIDORA", "HR", 11.00, "MIN", 60},
    {"3010005", "PLANCHA ASADORA", "HR", 9.50, "MIN", 60},
    {"3010006", "HORNO PARA PIZZA", "HR", 18.00, "MIN", 60},
    {"3020002", "LICUADORA INDUSTRIAL", "HR", 4.50, "MIN", 60},
    {"3020003", "CAFETERA EXPRÉS", "HR", 7.00, "MIN", 60},
    {"3020004", "REFRIGERADOR DE BAR", "HR", 2.50, "MIN", 60},
    {"3020005", "DISPENSADOR DE CERVEZA", "HR", 3.00, "MIN", 60},
};

// The shape shared by type 4 and type 5 rows. Each line names a component by code, with a quantity
// in that component's own unit.
struct SubRecipeRow {
  const char* code;
  const char* description;
  const char* unit;
  std::vector<Line> lines;
};

// Type 4: sauces and doughs, made of ingredients only; the recipe of one unit.
std::vector<SubRecipeRow> type4_rows() {
  // Every component must be an ingredient, with a code starting with 1, 2 or 3. type4_cost looks
  // nowhere else, so a line naming another sub-recipe would silently add nothing to the cost.
  return {
      {"4010002", "SALSA ROJA DE MOLCAJETE", "LT",
       {{"1040002", 700}, {"1040003", 100}, {"1040004", 15}, {"1040005", 40}, {"1050007", 10}, {"1050003", 30},
        {"2010003", 2.5}, {"3010002", 5}}},
      {"4010003", "SALSA VERDE", "LT",
       {{"1040016", 750}, {"1040003", 80}, {"1040004", 10}, {"1040005", 50}, {"1040011", 20}, {"1050007", 10},
        {"1050011", 10}, {"2010003", 2.5}, {"3010002", 4}}},
      {"4010004", "SALSA BECHAMEL", "LT",
       {{"1030002", 1000}, {"1030007", 60}, {"1060002", 60}, {"1050007", 5}, {"1050008", 2}, {"2010003", 4},
        {"3010002", 5}}},
      {"4010005", "SALSA POMODORO", "LT",
       {{"1040002", 800}, {"1050014", 200}, {"1040004", 20}, {"1040003", 100}, {"1050002", 40}, {"1050007", 8},
        {"1050006", 10}, {"2010003", 2.5}, {"3010002", 10}}},
      {"4010006", "GUACAMOLE", "KG",
       {{"1040006", 850}, {"1040003", 60}, {"1040002", 80}, {"1040005", 15}, {"1040011", 15}, {"1040007", 40},
        {"1050007", 8}, {"2010004", 4}}},
      {"4010007", "SALSA A LA PIMIENTA", "LT",
       {{"1030003", 700}, {"1030007", 50}, {"1050008", 25}, {"1080006", 80}, {"1050011", 15}, {"2010003", 2.5},
        {"3010002", 4}}},
      {"4010008", "SALSA BOLOÑESA", "LT",
       {{"1010004", 400}, {"1040002", 500}, {"1050014", 150}, {"1040003", 100}, {"1040010", 60}, {"1040004", 10},
        {"1050002", 30}, {"1050007", 8}, {"2010003", 4}, {"3010002", 11}}},
      {"4020002", "MASA PARA PIZZA", "KG",
       {{"1060002", 600}, {"1060003", 10}, {"1050007", 12}, {"1050006", 8}, {"1050002", 30}, {"1070004", 350},
        {"2010004", 4}}},
      {"4020003", "MASA QUEBRADA", "KG",
       {{"1060002", 500}, {"1030007", 250}, {"1030008", 2}, {"1050006", 100}, {"1050007", 3}, {"2010005", 5}}},
      {"4020004", "CALDO DE POLLO", "LT",
       {{"1010006", 300}, {"1040010", 80}, {"1040003", 60}, {"1040004", 5}, {"1050007", 10}, {"1070004", 1200},
        {"2010003", 2.5}, {"3010002", 15}}},
      {"4020005", "JARABE NATURAL", "LT", {{"1050006", 1000}, {"1070004", 1000}, {"2010004", 1}, {"3010002", 4}}},
      {"4020006", "BIZCOCHO DE CHOCOLATE", "KG",
       {{"1060002", 300}, {"1050006", 300}, {"1030008", 6}, {"1030007", 150}, {"1100002", 200}, {"1100004", 10},
        {"1030002", 200}, {"2010005", 7.5}, {"3010003", 10}}},
  };
}

// Type 5: preparations that may use type-4 sub-recipes besides ingredients.
std::vector<SubRecipeRow> type5_rows() {
  // Lines starting with 4 take a quantity in that sub-recipe's unit, so {"4020002", 0.35f} is 0.35
  // KG of pizza dough. A type 5 code must not appear here: type5_cost would search for it among
  // the ingredients, find nothing and count it as zero.
  return {
      {"5010002", "BASE PARA PIZZA MARGARITA", "PZA",
       {{"4020002", 0.35f}, {"4010005", 0.12f}, {"1030009", 180}, {"1050002", 10}, {"2010003", 1}, {"3010006", 3}}},
      {"5010003", "LASAÑA BOLOÑESA", "KG",
       {{"1050010", 250}, {"4010008", 0.8f}, {"4010004", 0.4f}, {"1030006", 60}, {"1030009", 150}, {"2010003", 5},
        {"3010003", 11}}},
      {"5010004", "ENCHILADAS VERDES (ORDEN)", "ORD",
       {{"1050012", 120}, {"1010006", 120}, {"4010003", 0.15f}, {"1030003", 40}, {"1030005", 30}, {"1040003", 15}}},
      {"5010005", "PASTEL DE CHOCOLATE ENTERO", "PZA",
       {{"4020006", 1.2f}, {"1100002", 250}, {"1030003", 200}, {"1030007", 50}, {"2010005", 6}}},
      {"5010006", "FLAN NAPOLITANO ENTERO", "PZA",
       {{"1100005", 397}, {"1100006", 360}, {"1030008", 5}, {"1050006", 150}, {"1100003", 10}, {"2010005", 4},
        {"3010003", 15}}},
      {"5020002", "MEZCLA PARA MARGARITA", "LT",
       {{"1040007", 600}, {"4020005", 0.25f}, {"1080007", 150}, {"2020002", 2.5}}},
      {"5020003", "MEZCLA PARA PIÑA COLADA", "LT",
       {{"1070008", 600}, {"1070009", 300}, {"1100006", 100}, {"4020005", 0.05f}, {"2020002", 1}, {"3020002", 1}}},
  };
}

// raw, labour and equipment become sections 0, 1 and 2 of the concept, and the costing treats the
// three differently.
struct ConceptRow {
  const char* code;
  std::array<const char*, 3> description;
  // A leading '*' changes the costing: the mando_pct surcharge is then taken on the raw materials
  // instead of on the labour.
  const char* sale_unit;
  const char* concept_class;
  // Must not be zero, because build_catalogue divides by it to set the sale price.
  double ideal_cost_pct;
  float mando_pct;
  std::vector<Line> raw, labour, equipment;
};

// The menu. Raw-material lines carry their waste percentage.
std::vector<ConceptRow> concept_rows() {
  // The third number of a raw-material line is its waste percentage: {"1010002", 250, 8} is costed
  // as 250 x 1.08 = 270 GR. Labour and equipment lines leave it out, and section_cost ignores it
  // for them.
  return {
      // Entradas
      {"6010002", {"GUACAMOLE CON TOTOPOS", "Preparado al momento en molcajete", ""}, "ORD", "A", 30, 0,
       {{"4010006", 0.2f, 0}, {"1050013", 80, 5}},
       {{"2010004", 5}},
       {}},
      {"6010003", {"COCTEL DE CAMARON", "Camarón cocido con salsa cóctel, aguacate y cilantro", ""}, "ORD", "A", 35, 0,
       {{"1020003", 150, 10}, {"1050014", 60, 0}, {"1040003", 20, 5}, {"1040011", 5, 10}, {"1040006", 40, 15},
        {"1040007", 20, 0}},
       {{"2010003", 8}},
       {{"3010002", 10}}},
      {"6010004", {"QUESO FUNDIDO CON CHORIZO", "Servido con tortillas de maíz y salsa roja", ""}, "ORD", "A", 30, 0,
       {{"1030005", 150, 2}, {"1010007", 60, 5}, {"1050012", 90, 0}, {"4010002", 0.05f, 0}},
       {{"2010003", 5}},
       {{"3010003", 10}}},
      {"6010005", {"ENSALADA CÉSAR", "Lechuga romana, crutones y aderezo de la casa", "con queso parmesano"}, "ORD",
       "A", 28, 0,
       {{"1040008", 1, 10}, {"1030006", 20, 0}, {"1060004", 1, 0}, {"1030008", 1, 0}, {"1050002", 30, 0},
        {"1040007", 15, 0}, {"1040004", 3, 5}, {"1050007", 1, 0}, {"1050008", 1, 0}},
       {{"2010004", 8}},
       {{"3010003", 5}}},
      {"6010006", {"PAPAS A LA FRANCESA", "", ""}, "ORD", "A", 22, 0,
       {{"1040009", 250, 12}, {"1050003", 40, 0}, {"1050007", 3, 0}},
       {{"2010004", 6}},
       {{"3010004", 8}}},
      // Sopas y cremas
      {"6020002", {"SOPA DE TORTILLA", "Caldo de jitomate con tortilla frita, aguacate, crema", "y queso manchego"},
       "ORD", "A", 25, 0,
       {{"4020004", 0.3f, 0}, {"1050012", 60, 0}, {"1040002", 80, 5}, {"1050015", 5, 0}, {"1040006", 30, 15},
        {"1030003", 20, 0}, {"1030004", 25, 0}, {"1050003", 20, 0}},
       {{"2010003", 6}},
       {{"3010002", 15}, {"3010004", 5}}},
      {"6020003", {"CREMA DE CHAMPIÑONES", "", ""}, "ORD", "A", 26, 0,
       {{"1040014", 150, 8}, {"1030003", 80, 0}, {"1030007", 15, 0}, {"1040003", 20, 5}, {"4020004", 0.2f, 0},
        {"1050007", 2, 0}},
       {{"2010003", 8}},
       {{"3010002", 20}}},
      {"6020004", {"CONSOMÉ DE POLLO", "Con arroz, verduras y pechuga deshebrada", ""}, "ORD", "A", 24, 0,
       {{"4020004", 0.35f, 0}, {"1010006", 50, 5}, {"1050004", 30, 0}, {"1040010", 20, 10}, {"1040011", 3, 10},
        {"1040007", 10, 0}},
       {{"2010003", 4}},
       {{"3010002", 10}}},
      // Platos fuertes
      {"6030002", {"FILETE A LA PIMIENTA", "Filete de res de 250 gr en salsa a la pimienta", "con papa al horno"},
       "ORD", "A", 35, 10,
       {{"1010002", 250, 8}, {"4010007", 0.08f, 0}, {"1040009", 150, 12}, {"1030007", 15, 0}, {"1050007", 2, 0}},
       {{"2010003", 12}, {"2010004", 5}},
       {{"3010005", 10}, {"3010003", 15}}},
      {"6030003", {"ARRACHERA A LA PARRILLA", "Con guacamole, frijoles, cebollitas y tortillas", ""}, "ORD", "A", 34, 0,
       {{"1010003", 300, 10}, {"4010006", 0.08f, 0}, {"1050005", 80, 0}, {"1040003", 40, 5}, {"1050012", 90, 0},
        {"4010002", 0.05f, 0}, {"1050007", 3, 0}},
       {{"2010003", 10}},
       {{"3010005", 15}, {"3010002", 20}}},
      {"6030004", {"PECHUGA CORDON BLEU", "Rellena de jamón y queso, con salsa bechamel y arroz", ""}, "ORD", "A", 30, 0,
       {{"1010006", 220, 5}, {"1010009", 40, 0}, {"1030004", 40, 0}, {"1060005", 30, 0}, {"1030008", 1, 0},
        {"1050003", 50, 0}, {"4010004", 0.06f, 0}, {"1050004", 60, 0}},
       {{"2010003", 15}},
       {{"3010004", 8}, {"3010003", 12}}},
      {"6030005", {"SALMON A LA MANTEQUILLA", "Con arroz blanco y zanahorias glaseadas", ""}, "ORD", "A", 36, 0,
       {{"1020005", 220, 8}, {"1030007", 30, 0}, {"1040007", 20, 0}, {"1040004", 5, 5}, {"1050004", 70, 0},
        {"1040010", 50, 10}, {"1050007", 2, 0}},
       {{"2010003", 12}},
       {{"3010005", 12}, {"3010002", 15}}},
      {"6030006", {"HUACHINANGO A LA VERACRUZANA", "Filete en salsa de jitomate con arroz", ""}, "ORD", "A", 33,
       0,
       {{"1020002", 250, 10}, {"4010005", 0.12f, 0}, {"1040003", 30, 5}, {"1050002", 20, 0}, {"1050004", 70, 0}},
       {{"2010003", 12}},
       {{"3010002", 20}}},
      {"6030007", {"CAMARONES AL MOJO DE AJO", "", ""}, "ORD", "A", 36, 0,
       {{"1020003", 220, 12}, {"1040004", 25, 5}, {"1030007", 30, 0}, {"1050002", 20, 0}, {"1050004", 70, 0},
        {"1040007", 15, 0}, {"1050007", 2, 0}},
       {{"2010003", 10}},
       {{"3010002", 15}}},
      {"6030008", {"PULPO AL AJILLO", "Con pan de la casa", ""}, "ORD", "A", 35, 0,
       {{"1020004", 220, 15}, {"1040004", 20, 5}, {"1040005", 5, 0}, {"1050002", 40, 0}, {"1060004", 1, 0},
        {"1050007", 2, 0}},
       {{"2010003", 12}},
       {{"3010002", 45}}},
      {"6030009", {"ENCHILADAS VERDES DE POLLO", "Con frijoles y arroz", ""}, "ORD", "A", 28, 0,
       {{"5010004", 1, 0}, {"1050005", 60, 0}, {"1050004", 50, 0}},
       {{"2010003", 8}},
       {{"3010002", 15}, {"3010003", 5}}},
      {"6030010", {"SPAGHETTI A LA BOLOÑESA", "", ""}, "ORD", "A", 27, 0,
       {{"1050009", 120, 0}, {"4010008", 0.2f, 0}, {"1030006", 20, 0}, {"1050007", 2, 0}, {"1050002", 10, 0}},
       {{"2010003", 6}},
       {{"3010002", 15}}},
      {"6030011", {"LASAÑA BOLOÑESA", "Porción de 350 gr con pan de ajo", ""}, "ORD", "A", 28, 0,
       {{"5010003", 0.35f, 0}, {"1060004", 1, 0}},
       {{"2010003", 3}},
       {{"3010003", 10}}},
      {"6030012", {"PIZZA MARGARITA", "Salsa pomodoro, queso mozzarella y albahaca", "horneada en horno de leña"},
       "PZA", "A", 24, 0,
       {{"5010002", 1, 0}},
       {{"2010003", 3}},
       {{"3010006", 3}}},
      {"6030013", {"HAMBURGUESA CON PAPAS", "Carne de res de 180 gr, queso, tocino y papas", ""}, "ORD", "A", 32,
       0,
       {{"1010004", 180, 5}, {"1060006", 1, 0}, {"1030004", 30, 0}, {"1010008", 30, 0}, {"1040008", 0.1f, 10},
        {"1040002", 40, 5}, {"1040003", 20, 5}, {"1040009", 150, 12}, {"1050003", 40, 0}},
       {{"2010003", 8}},
       {{"3010005", 10}, {"3010004", 8}}},
      // Postres
      {"6040002", {"PASTEL DE CHOCOLATE", "Rebanada con fresas", ""}, "REB", "A", 25, 0,
       {{"5010005", 0.0833f, 0}, {"1040013", 20, 10}},
       {{"2020003", 2}},
       {}},
      {"6040003", {"FLAN NAPOLITANO", "", ""}, "REB", "A", 22, 0,
       {{"5010006", 0.1f, 0}},
       {{"2020003", 1}},
       {{"3020004", 1}}},
      {"6040004", {"FRESAS CON CREMA", "", ""}, "ORD", "A", 26, 0,
       {{"1040013", 180, 15}, {"1030003", 60, 0}, {"1050006", 15, 0}, {"1100005", 30, 0}},
       {{"2010004", 4}},
       {{"3020004", 1}}},
      {"6040005", {"TARTA DE FRESA", "Masa quebrada con fresas frescas y crema", ""}, "REB", "A", 27, 0,
       {{"4020003", 0.12f, 0}, {"1040013", 100, 10}, {"1050006", 20, 0}, {"1030003", 30, 0}},
       {{"2010005", 6}},
       {{"3010003", 10}}},
      // Banquetes: priced per guest; the surcharge of the section-2 costing falls on the food
      {"6050002",
       {"MENU DE BANQUETE TRES TIEMPOS", "Crema de champiñones, pechuga cordon bleu con arroz",
        "y pastel de chocolate; precio por persona"},
       "*PAX", "A", 32, 12,
       {{"1040014", 120, 8}, {"1030003", 60, 0}, {"4020004", 0.15f, 0}, {"1010006", 200, 5}, {"1010009", 30, 0},
        {"1030004", 30, 0}, {"4010004", 0.05f, 0}, {"1050004", 60, 0}, {"5010005", 0.0833f, 0}, {"1060004", 1, 0}},
       {{"2010003", 15}, {"2020003", 20}},
       {{"3010003", 20}, {"3010002", 25}}},
      {"6050003", {"SERVICIO DE CAFÉ PARA EVENTOS", "Café americano y galletas; precio por persona", ""}, "*PAX",
       "A", 20, 10,
       {{"1070005", 15, 0}, {"1030002", 40, 0}, {"1050006", 10, 0}, {"1070004", 250, 0}},
       {{"2020004", 3}},
       {{"3020003", 4}}},
      // Bebidas sin alcohol
      {"6060002", {"REFRESCO DE COLA", "", ""}, "PZA", "B", 25, 0,
       {{"1070002", 1, 0}, {"1070007", 150, 0}, {"1040007", 10, 0}},
       {{"2020003", 1}},
       {{"3020004", 1}}},
      {"6060003", {"AGUA MINERAL", "", ""}, "PZA", "B", 24, 0,
       {{"1070003", 1, 0}, {"1070007", 150, 0}, {"1040007", 10, 0}},
       {{"2020003", 1}},
       {{"3020004", 1}}},
      {"6060004", {"JUGO DE NARANJA NATURAL", "Vaso de 350 ml", ""}, "VASO", "B", 22, 0,
       {{"1040012", 500, 20}, {"1070007", 80, 0}},
       {{"2010004", 3}},
       {}},
      {"6060005", {"CAFÉ AMERICANO", "", ""}, "TAZA", "B", 15, 0,
       {{"1070005", 12, 0}, {"1070004", 200, 0}, {"1050006", 10, 0}},
       {{"2020004", 2}},
       {{"3020003", 3}}},
      {"6060006", {"CAFÉ CAPUCHINO", "", ""}, "TAZA", "B", 18, 0,
       {{"1070005", 14, 0}, {"1030002", 150, 0}, {"1050006", 10, 0}},
       {{"2020004", 3}},
       {{"3020003", 4}}},
      {"6060007", {"TÉ DE MANZANILLA", "", ""}, "TAZA", "B", 14, 0,
       {{"1070006", 1, 0}, {"1070004", 250, 0}, {"1050006", 10, 0}},
       {{"2020003", 1}},
       {{"3020003", 1}}},
      // Coctelería
      {"6070002", {"MARGARITA", "Tequila blanco, licor de naranja y limón, escarchada", ""}, "COPA", "B", 22, 0,
       {{"1080002", 45, 3}, {"5020002", 0.12f, 0}, {"1050007", 3, 0}, {"1070007", 200, 0}, {"1040007", 10, 0}},
       {{"2020002", 3}},
       {{"3020002", 1}}},
      {"6070003", {"PIÑA COLADA", "Ron blanco, piña y crema de coco", ""}, "COPA", "B", 22, 0,
       {{"1080003", 45, 3}, {"5020003", 0.2f, 0}, {"1070007", 200, 0}, {"1040015", 40, 25}},
       {{"2020002", 3}},
       {{"3020002", 2}}},
      {"6070004", {"CUBA LIBRE", "", ""}, "VASO", "B", 20, 0,
       {{"1080003", 45, 3}, {"1070002", 0.5f, 0}, {"1040007", 10, 0}, {"1070007", 150, 0}},
       {{"2020002", 2}},
       {}},
      {"6070005", {"DESARMADOR", "Vodka con jugo de naranja natural", ""}, "VASO", "B", 21, 0,
       {{"1080004", 45, 3}, {"1040012", 400, 20}, {"1070007", 150, 0}},
       {{"2020002", 3}},
       {}},
      // Licores
      {"6080002", {"TEQUILA BLANCO", "Caballito de 60 ml con limón y sal", ""}, "COPA", "B", 20, 0,
       {{"1080002", 60, 2}, {"1040007", 15, 0}, {"1050007", 2, 0}},
       {{"2020002", 1}},
       {}},
      {"6080003", {"WHISKY ESCOCÉS 12 AÑOS", "Copa de 60 ml", ""}, "COPA", "B", 25, 0,
       {{"1080005", 60, 2}, {"1070007", 100, 0}},
       {{"2020002", 1}},
       {}},
      {"6080004", {"BRANDY CON REFRESCO", "", ""}, "COPA", "B", 22, 0,
       {{"1080006", 60, 2}, {"1070002", 0.5f, 0}, {"1070007", 100, 0}},
       {{"2020002", 1}},
       {}},
      {"6080005", {"VODKA CON AGUA MINERAL", "", ""}, "COPA", "B", 21, 0,
       {{"1080004", 60, 2}, {"1070003", 0.5f, 0}, {"1070007", 100, 0}},
       {{"2020002", 1}},
       {}},
      // Cervezas
      {"6090002", {"CERVEZA CLARA", "", ""}, "PZA", "B", 30, 0,
       {{"1090002", 1, 0}, {"1040007", 10, 0}, {"1050007", 1, 0}},
       {{"2020003", 1}},
       {{"3020004", 2}}},
      {"6090003", {"CERVEZA OSCURA", "", ""}, "PZA", "B", 30, 0,
       {{"1090003", 1, 0}},
       {{"2020003", 1}},
       {{"3020004", 2}}},
      {"6090004", {"TARRO DE CERVEZA DE BARRIL", "Tarro de 500 ml", ""}, "TARR", "B", 25, 0,
       {{"1090004", 500, 5}},
       {{"2020002", 1}},
       {{"3020005", 1}}},
      // Vinos
      {"6100002", {"COPA DE VINO TINTO", "Vino tinto de la casa, 150 ml", ""}, "COPA", "B", 26, 0,
       {{"1080008", 150, 2}},
       {{"2020003", 1}},
       {}},
      {"6100003", {"COPA DE VINO BLANCO", "Vino blanco de la casa, 150 ml", ""}, "COPA", "B", 26, 0,
       {{"1080009", 150, 2}},
       {{"2020003", 1}},
       {{"3020004", 2}}},
      {"6100004", {"BOTELLA DE VINO TINTO", "Vino tinto de la casa, 750 ml", ""}, "BOT", "B", 40, 0,
       {{"1080008", 750, 0}},
       {{"2020003", 3}},
       {}},
  };
}

// The report group filter's letter of each concept group.
char print_group_of(int concept_group) {
  // One letter per group, in group order: group 1 gives E, group 3 gives F and group 10 gives V. A
  // group outside 1 to 10 gets a blank, so a new concept group needs a letter here and a wider
  // test below.
  static constexpr char kLetters[] = "ESFPQRCLZV";
  return concept_group >= 1 && concept_group <= 10 ? kLetters[concept_group - 1] : ' ';
}

// ---------------------------------------------------------------------------------------------
// Generated catalogue for large installations: variants of the restaurant's own items.

const char* const kIngredientQualifiers[] = {"SELECTO",  "ORGANICO", "IMPORTADO", "NACIONAL", "PREMIUM",
                                             "ECONOMICO", "CONGELADO", "FRESCO",    "A GRANEL", "DE TEMPORADA",
                                             "REGIONAL",  "EXTRA",     "MARCA LIBRE", "GOURMET"};
// The draw uses std::size, so entries can be added freely. The joined description is cut to 38
// characters, and a long qualifier may lose its end.
const char* const kSubRecipeQualifiers[] = {"ESTILO CASA", "DEL CHEF", "ESPECIAL", "TRADICIONAL",
                                            "PICANTE",     "LIGERA",   "ROSTIZADA", "DE LA ABUELA"};
// One row per food group, 1 to 5. The draw is a fixed below(6), so each row needs six entries: a
// shorter row would be padded with null pointers, and making a std::string from one is undefined.
const char* const kFoodHeads[5][6] = {
    {"TOSTADAS DE", "SOPES DE", "QUESADILLAS DE", "EMPANADAS DE", "FLAUTAS DE", "TACOS DE"},
    {"SOPA DE", "CREMA DE", "CALDO DE", "CONSOMÉ DE", "POZOLE DE", "CHILPACHOLE DE"},
    {"FILETE DE", "MEDALLONES DE", "BROCHETA DE", "MILANESA DE", "TAMPIQUEÑA DE", "PARRILLADA DE"},
    {"PASTEL DE", "PAY DE", "MOUSSE DE", "CREPAS DE", "HELADO DE", "BUÑUELOS DE"},
    {"MENU EJECUTIVO DE", "BUFFET DE", "CANAPÉS DE", "BOCADILLOS DE", "COMIDA DE EVENTO DE", "CENA DE GALA DE"}};
const char* const kFoodTails[] = {"POLLO",     "RES",       "CERDO",     "CAMARON",  "PESCADO",  "CHAMPIÑON",
                                  "QUESO",     "CHORIZO",   "ATUN",      "SALMON",   "VERDURAS", "FRIJOL",
                                  "CHOCOLATE", "FRESA",     "NARANJA",   "VAINILLA", "MARISCOS", "PULPO"};
const char* const kFoodStyles[] = {"A LA MEXICANA", "AL AJILLO",      "A LA PLANCHA", "EN SALSA VERDE",
                                   "AL CHIPOTLE",   "A LA DIABLA",    "GRATINADO",    "DE LA CASA",
                                   "A LAS FINAS HIERBAS", "EN SU JUGO", "AL HORNO",   "ESTILO NORTEÑO"};
// Rows stand for concept groups 6 to 10, with five entries each to match the fixed below(5) of the
// draw.
const char* const kDrinkHeads[5][5] = {
    {"AGUA FRESCA DE", "LIMONADA DE", "NARANJADA CON", "MALTEADA DE", "FRAPPÉ DE"},
    {"MARGARITA DE", "DAIQUIRI DE", "MOJITO DE", "MARTINI DE", "COCTEL DE"},
    {"COPA DE", "CABALLITO DE", "DOBLE DE", "DERECHO DE", "CORTO DE"},
    {"CERVEZA", "MICHELADA", "CHELADA", "CUBETA DE CERVEZA", "TARRO DE CERVEZA"},
    {"COPA DE VINO", "BOTELLA DE VINO", "MEDIA BOTELLA DE VINO", "SANGRIA DE", "CLERICOT DE"}};
const char* const kDrinkTails[] = {"JAMAICA", "TAMARINDO", "FRESA", "MANGO", "LIMON", "DURAZNO", "PIÑA",
                                   "CAFÉ",    "TEQUILA",   "RON",   "VODKA", "WHISKY", "CLARA", "OSCURA",
                                   "TINTO",   "BLANCO",    "ROSADO", "DE LA CASA"};
// Indexed like kFoodHeads, so the units follow the group order. The last one, for the banquets of
// group 5, starts with '*' and so brings in the other surcharge rule of the costing.
const char* const kFoodUnits[] = {"ORD", "ORD", "ORD", "REB", "*PAX"};
const char* const kDrinkUnits[] = {"VASO", "COPA", "COPA", "PZA", "COPA"};

// Raw-material groups a food or a beverage concept draws from.
constexpr int kFoodRawGroups[] = {1, 2, 3, 4, 5, 6, 10};
// Each group listed must hold at least one raw material besides its title, since pick cannot draw
// from an empty list.
constexpr int kDrinkRawGroups[] = {4, 7, 8, 9};

// Reads fixed positions, so the code must have its full seven digits: "6030012" gives group 3, and
// the two functions below give number 12 and type 6.
int group_of(const std::string& code) { return std::stoi(code.substr(1, 2)); }
int number_of(const std::string& code) { return std::stoi(code.substr(3, 4)); }
int type_of(const std::string& code) { return code[0] - '0'; }

// The reverse of the three readers above: type 6, group 3, number 12 gives "6030012". The zero
// padding keeps the positions fixed and makes the order of the texts equal to the order of the
// numbers, which the sorting by code relies on. It holds for groups up to 99 and numbers up to
// 9999.
std::string make_code(int type, int group, int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d%02d%04d", type, group, number);
  return buf;
}

// n counts bytes. Callers pass text already in code page 437, where a character is one byte, so
// the cut cannot split a letter as it could in UTF-8. Trailing blanks are then dropped, even when
// nothing was cut: "AB CD" cut to 3 gives "AB".
std::string cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A quantity in the unit a recipe uses: grams and millilitres by fives, pieces by halves,
// minutes whole, sub-recipe units by hundredths.
float quantity_for(Rng& rng, const std::string& unit, bool subrecipe) {
  // Pieces and orders go by tenths and other sub-recipe units by hundredths, so a draw of 5 is 0.5
  // PZA but 0.05 LT.
  if (subrecipe) return unit == "PZA" || unit == "ORD" ? float(rng.between(2, 10)) / 10.0f
                                                       : float(rng.between(5, 30)) / 100.0f;
  // A draw of 7 gives 35 grams.
  if (unit == "GR") return float(rng.between(2, 50) * 5);
  if (unit == "ML") return float(rng.between(3, 60) * 5);
  // A draw of 3 gives one and a half pieces.
  if (unit == "PZA") return float(rng.between(1, 4)) / 2.0f;
  if (unit == "MIN") return float(rng.between(1, 20));
  return float(rng.between(1, 10));
}

// Rounds to cents, for prices that are never negative: 5.146 becomes floor(514.6 + 0.5) / 100 =
// 5.15.
double round2(double v) { return std::floor(v * 100.0 + 0.5) / 100.0; }

// The items of one type and group, for drawing components from.
struct Pools {
  // Indexes stay valid when records are appended to a list, where pointers could be left dangling.
  // They do not survive sorting, so the pools must be used up before the lists are put in code
  // order.
  std::map<int, std::vector<size_t>> raw_by_group;  // index into ingredients
  std::map<int, std::vector<size_t>> labour_by_group, equipment_by_group;
  std::map<int, std::vector<size_t>> t4_by_group, t5_by_group;
};

// The indexes of the records of `type` in `list` (group titles left out), group by group, in
// the list's order.
template <typename T>
std::map<int, std::vector<size_t>> by_group(const std::vector<T>& list, int type) {
  // A group without records gets no entry at all. Reading such a group with [] later creates an
  // empty list, which pick must not be given.
  std::map<int, std::vector<size_t>> groups;
  for (size_t k = 0; k < list.size(); ++k)
    if (type_of(list[k].code) == type && !is_group_title(list[k].code)) groups[group_of(list[k].code)].push_back(k);
  return groups;
}

// Adds up the members of all groups, which is the number of records of that type without the
// titles.
size_t count_of(const std::map<int, std::vector<size_t>>& groups) {
  size_t n = 0;
  for (const auto& [g, members] : groups) n += members.size();
  return n;
}

template <typename T>
const T& pick(Rng& rng, const std::vector<T>& v) {
  // The list must not be empty, for there is no index to draw from it. The reference points into
  // the list passed in and is good only as long as that list is unchanged.
  return v[size_t(rng.below(int(v.size())))];
}

// Per-group counter of the next free code number.
class Numbering {
 public:
  // Records a code already in use. A code numbered 9 makes 10 the next free number, and the
  // maximum keeps a lower code seen later from moving it back, so codes may arrive in any order.
  void saw(const std::string& code) {
    int& n = next_[{type_of(code), group_of(code)}];
    n = std::max(n, number_of(code) + 1);
  }
  // Hands out the next number and moves on, so two calls never return the same code. Every
  // existing code must have gone through saw first, or a new record could receive a code already
  // taken.
  std::string take(int type, int group) {
    int& n = next_[{type, group}];
    // Number 1 belongs to the group's title, and a group never seen starts from the map's default
    // of 0, so the first number handed out is 2.
    if (n < 2) n = 2;
    return make_code(type, group, n++);
  }
  // The highest number in use, or 0 for a group never seen. It searches with find because [] would
  // insert an entry and is not allowed in a const method.
  int highest(int type, int group) const {
    auto it = next_.find({type, group});
    return it == next_.end() ? 0 : it->second - 1;
  }

 private:
  std::map<std::pair<int, int>, int> next_;
};

// Codes per group with a quarter to spare, at least the restaurant's own dimension, and never
// past the four digits of a code number.
double per_group_with_room(const Numbering& num, int type, int groups, int minimum) {
  int most = 0;
  for (int g = 1; g <= groups; ++g) most = std::max(most, num.highest(type, g));
  // The integer sum rounds 1.25 times the highest number up: 201 gives (1005 + 3) / 4 = 252. The
  // restaurant's own raw materials reach 16, which gives 20, so the minimum of 200 decides there.
  int room = std::max(minimum, (most * 5 + 3) / 4);
  return std::min(room, 9999);
}

// r4 of the costing: rounded to ten-thousandths, half away from zero by the suite's constant.
double r4(double x) {
  // The constant lies a hair below one half, so 61.6 ten-thousandths become 62 but exactly 61.5
  // become 61. Negative values mirror this, and zero stays zero. std::round would give other
  // results on exact halves, and these would show up in the costs.
  double y = x > 0 ? std::trunc(x * 10000 + 0.4999999873689376) : std::trunc(x * 10000 - 0.4999999873689376);
  return y / 10000;
}

}  // namespace

// Throws instead of putting in a substitute, so a character in the tables above that the code page
// lacks stops the build of the catalogue rather than reaching a record.
std::string cp437(std::string_view s) {
  std::string out;
  if (!plat::utf8_to_cp437(s, out, '\0'))
    throw std::invalid_argument("sample text is broken UTF-8 or has a character outside code page 437");
  return out;
}

// The maps hold pointers to the records inside the catalogue's vectors. The catalogue must outlive
// this object, and its ingredient and sub-recipe lists must not be appended to or sorted while
// costs are still being asked for. Concepts are not kept, so they may change. If a code occurs
// twice, the later record wins.
Costing::Costing(const Catalogue& cat) : pct_(cat.pct) {
  for (const auto& i : cat.ingredients) ingredients_[i.code] = &i;
  for (const auto& s : cat.type4) type4_[s.code] = &s;
  for (const auto& s : cat.type5) type5_[s.code] = &s;
}

// Returns false and leaves cost untouched when the code is unknown, so callers set it to 0
// beforehand. The unit cost is rounded to four decimals before it is multiplied by a quantity:
// 0.01248 counts as 0.0125.
bool Costing::ingredient_cost(const std::string& code, double& cost) const {
  auto it = ingredients_.find(code);
  if (it == ingredients_.end()) return false;
  cost = r4(it->second->analysis_unit_cost());
  return true;
}

// Cost of one unit of the sub-recipe. Waste percentages play no part here, and a recipe without
// lines costs 0.
double Costing::type4_cost(const SubRecipe& s) const {
  double total = 0;
  for (const auto& l : s.lines) {
    double cost = 0;
    // The result is ignored on purpose of the line above: an unknown code leaves cost at 0 and the
    // line adds nothing.
    ingredient_cost(l.code, cost);
    // The running total and each product are rounded separately before they are added. Rounding
    // only once at the end could give a different last digit, so the order of these steps is part
    // of the result.
    total = r4(total) + r4(double(l.quantity) * cost);
  }
  return total;
}

// Like type4_cost, but a component may itself be a type 4 sub-recipe. Since type4_cost looks only
// at ingredients, the nesting ends after one level and cannot run in circles.
double Costing::type5_cost(const SubRecipe& s) const {
  double total = 0;
  for (const auto& l : s.lines) {
    double cost = 0;
    if (l.code[0] == '4') {
      auto it = type4_.find(l.code);
      // Worked out afresh for each line that uses the sub-recipe, as nothing is cached. A code
      // that is not found leaves the cost at 0.
      if (it != type4_.end()) cost = type4_cost(*it->second);
    } else {
      ingredient_cost(l.code, cost);
    }
    total = r4(total) + r4(double(l.quantity) * cost);
  }
  return total;
}

// Costs one section, s being 0 for raw materials, 1 for labour and 2 for equipment. costed reports
// whether at least one line counted, which a sum of 0 alone could not tell; unit_cost uses it to
// leave a section out.
double Costing::section_cost(const Concept& c, int s, bool& costed) const {
  double sum = 0;
  costed = false;
  for (const auto& l : c.sections[size_t(s)]) {
    double cost = 0;
    bool found = false;
    // The first digit chooses the list: 1 to 3 are ingredients, 4 and 5 sub-recipes. With a higher
    // digit found stays false and the line is skipped.
    if (l.code[0] < '4') {
      found = ingredient_cost(l.code, cost);
    } else if (l.code[0] == '4') {
      auto it = type4_.find(l.code);
      if ((found = it != type4_.end())) cost = type4_cost(*it->second);
    } else if (l.code[0] == '5') {
      auto it = type5_.find(l.code);
      if ((found = it != type5_.end())) cost = type5_cost(*it->second);
    }
    // A line with an unknown code or a zero quantity neither adds to the sum nor marks the section
    // as costed.
    if (!found || l.quantity == 0) continue;
    // Waste applies to raw materials only; a percentage on a labour or equipment line has no
    // effect.
    double w = s == 0 ? double(l.waste_pct) : 0;
    // Waste raises the quantity paid for: 250 GR at 0.148 with 8 percent waste cost 250 x 108 x
    // 0.148 / 100 = 39.96.
    sum = r4(sum) + r4(double(l.quantity) * (100 + w) * cost / 100);
    costed = true;
  }
  return sum;
}

// Adds the three sections and then a final percentage. iva falls on the raw materials, uh on the
// labour, and ind on the sum of all three. mando falls on the labour, or on the raw materials when
// the sale unit starts with '*'.
double Costing::unit_cost(const Concept& c) const {
  const double iva = pct_.iva_pct, uh = pct_.uh_pct, ind = pct_.ind_pct, mando = c.mando_pct;
  bool star = !c.sale_unit.empty() && c.sale_unit[0] == '*';
  bool k1, k2, k3;
  double s1 = section_cost(c, 0, k1);
  // iva is added to the raw materials only: at 15 percent a sum of 100 becomes 115.
  double section1 = k1 ? r4(s1) + r4(iva / 100 * s1) : 0;
  double s2 = section_cost(c, 1, k2);
  double section2 = 0;
  // A concept with a '*' unit enters here even without any labour line, because its surcharge
  // comes from section 1 and would otherwise be lost.
  if (k2 || star) {
    double m = 0, u = 0, t = 0;
    if (k2 && (mando != 0 || uh != 0)) {
      if (!star && mando != 0) m = mando / 100 * s2;
      if (uh != 0) u = uh / 100 * s2;
    }
    // The base already includes iva. With labour of 20, uh 30, mando 10 and section 1 at 115, a
    // '*' unit gives 20 + 6 + 11.5 = 37.5. An ordinary unit takes mando on the labour and gives 20
    // + 2 + 6 = 28.
    if (star && mando != 0) t = mando / 100 * section1;
    section2 = r4(s2) + r4(m) + r4(u) + r4(t);
  }
  double s3 = section_cost(c, 2, k3);
  double section3 = k3 ? s3 : 0;
  double total = r4(r4(section1) + r4(section2) + r4(section3));
  // ind is taken on the rounded total of all sections: at 5 percent, 100 becomes 105.
  return r4(ind == 0 ? total : total + r4(ind / 100 * total));
}

// Works in a fixed order: titles and own records, generated records, dimensions, costs and prices,
// and last the sorting. Each step needs the one before it: new codes need the used ones,
// dimensions need the highest numbers, and costs need complete lists. size is the wanted number of
// concepts, titles not counted.
Catalogue build_catalogue(int size, uint32_t seed) {
  Catalogue cat;
  cat.pct = Percentages{30.0f, 5.0f, 15.0f};
  Numbering num;

  // Group titles and the restaurant's own records.
  for (const auto& g : kGroupTitles) {
    std::string code = g.code;
    // Registering the title sets the group's next free number to at least 2.
    num.saw(code);
    int t = type_of(code);
    // Types 1 to 3 share the ingredient list, 4 and 5 have a list each, and the rest are concepts.
    // A title carries a code and a description, and a concept title its print group too; other
    // fields keep their defaults.
    if (t <= 3) {
      Ingredient i;
      i.code = code;
      i.description = cp437(g.title);
      cat.ingredients.push_back(i);
    } else if (t == 4 || t == 5) {
      SubRecipe s;
      s.code = code;
      s.description = cp437(g.title);
      (t == 4 ? cat.type4 : cat.type5).push_back(s);
    } else {
      Concept c;
      c.code = code;
      c.description[0] = cp437(g.title);
      c.print_group = print_group_of(group_of(code));
      cat.concepts.push_back(c);
    }
  }
  for (const auto& r : kIngredients) {
    Ingredient i;
    i.code = r.code;
    i.description = cp437(r.description);
    i.purchase_unit = r.purchase_unit;
    i.purchase_unit_cost = r.purchase_unit_cost;
    i.analysis_unit = r.analysis_unit;
    i.conversion_factor = r.conversion_factor;
    i.ingredient_date = "990401";
    // Must happen before any variant is generated, so that take continues after the own codes.
    num.saw(i.code);
    cat.ingredients.push_back(i);
  }
  for (auto& r : type4_rows()) {
    num.saw(r.code);
    cat.type4.push_back(SubRecipe{r.code, cp437(r.description), r.unit, r.lines});
  }
  for (auto& r : type5_rows()) {
    num.saw(r.code);
    cat.type5.push_back(SubRecipe{r.code, cp437(r.description), r.unit, r.lines});
  }
  for (auto& r : concept_rows()) {
    Concept c;
    c.code = r.code;
    for (size_t k = 0; k < 3; ++k) c.description[k] = cp437(r.description[k]);
    c.sale_unit = r.sale_unit;
    // The order matters: section_cost applies waste to the first list, and unit_cost adds iva to
    // the first and uh to the second.
    c.sections = {r.raw, r.labour, r.equipment};
    c.mando_pct = r.mando_pct;
    c.print_group = print_group_of(group_of(c.code));
    c.ideal_cost_pct = r.ideal_cost_pct;
    c.concept_class = r.concept_class;
    num.saw(c.code);
    cat.concepts.push_back(c);
  }

  // Titles are left out, because size counts real concepts.
  int own_concepts = 0;
  for (const auto& c : cat.concepts)
    if (!is_group_title(c.code)) ++own_concepts;

  // Keeps code numbers within four digits: 50000 concepts in ten groups are about 5000 each, and
  // the 75000 raw materials that go with them about 7500 each.
  if (size > 50000) throw std::invalid_argument("a sample installation holds at most 50000 concepts");

  // A size up to the restaurant's own number of concepts leaves its catalogue whole; it is never
  // shortened, and the seed then has no effect. All draws below share one generator, so an added
  // or removed draw shifts everything that is drawn after it.
  if (size > own_concepts) {
    Rng rng(seed);
    // Variants of the restaurant's own ingredients, group by group in turn, so that every
    // group grows alike and keeps its units.
    auto add_variants = [&](int type, int groups, int target) {
      // Taken before anything is added, so each variant comes from one of the restaurant's own
      // records and never from another variant, which would pile up qualifiers in the description.
      auto own = by_group(cat.ingredients, type);
      int have = int(count_of(own));
      // n picks the group in turn while have counts towards the target, own records included. If
      // the target is already met, nothing is added: size 200 asks for 200 / 50 = 4 labour
      // records, fewer than the restaurant has.
      for (int n = 0; have < target; ++n, ++have) {
        int g = n % groups + 1;
        const Ingredient base = cat.ingredients[pick(rng, own[g])];
        // The variant keeps the units and the conversion factor of its base, so its price and its
        // recipe quantities stay in proportion. Only the code, description, price and date are
        // replaced.
        Ingredient i = base;
        i.code = num.take(type, g);
        i.description = cut(base.description + " " +
                                cp437(kIngredientQualifiers[rng.below(int(std::size(kIngredientQualifiers)))]),
                            45);
        // A draw of 93 turns 148.00 into 137.64.
        i.purchase_unit_cost = round2(base.purchase_unit_cost * rng.between(80, 130) / 100.0);
        char date[8];
        // Stopping at day 28 gives a valid date in every month, February included. Six digits and
        // the terminating zero fit the buffer.
        std::snprintf(date, sizeof date, "99%02d%02d", rng.between(1, 4), rng.between(1, 28));
        i.ingredient_date = date;
        cat.ingredients.push_back(i);
      }
    };
    // Targets grow with the size: 1000 concepts ask for 1500 raw materials, and for 20 records
    // each of labour and equipment.
    add_variants(1, 10, size * 3 / 2);
    add_variants(2, 2, size / 50);
    add_variants(3, 2, size / 50);

    // Filled only now, when the ingredient list has its final length, so that generated
    // ingredients can be drawn as well as the own ones.
    Pools pools;
    pools.raw_by_group = by_group(cat.ingredients, 1);
    pools.labour_by_group = by_group(cat.ingredients, 2);
    pools.equipment_by_group = by_group(cat.ingredients, 3);
    // The group is drawn first and the record second, so a group's size does not affect how often
    // it is used. The reference stays valid because no ingredient is appended after this point.
    auto raw_from = [&](std::span<const int> groups) -> const Ingredient& {
      int g = groups[size_t(rng.below(int(groups.size())))];
      return cat.ingredients[pick(rng, pools.raw_by_group[g])];
    };
    // The quantity is drawn for the ingredient's analysis unit, the one its unit cost refers to.
    auto ingredient_line = [&](const Ingredient& i) { return Line{i.code, quantity_for(rng, i.analysis_unit, false), 0}; };

    // Sub-recipes: variants of the restaurant's own, with fresh components.
    auto add_subrecipes = [&](int type, int target) {
      auto& list = type == 4 ? cat.type4 : cat.type5;
      auto own = by_group(list, type);
      int have = int(count_of(own));
      // Filled from the list as it stands at the call. In the type 5 run it therefore holds the
      // generated type 4 sub-recipes too, since those were added by the run before.
      std::vector<size_t> t4_own;
      for (size_t k = 0; k < cat.type4.size(); ++k)
        if (!is_group_title(cat.type4[k].code)) t4_own.push_back(k);
      for (int n = 0; have < target; ++n, ++have) {
        // The restaurant has sub-recipes in groups 1 and 2 of each type, so the variants alternate
        // between these two.
        int g = n % 2 + 1;
        const SubRecipe base = list[pick(rng, own[g])];
        SubRecipe s;
        s.code = num.take(type, g);
        s.description =
            cut(base.description + " " + cp437(kSubRecipeQualifiers[rng.below(int(std::size(kSubRecipeQualifiers)))]),
                38);
        s.unit = base.unit;
        // Group 2 of type 5 holds the bar mixes. They draw on drink ingredients, and on labour and
        // equipment group 2 instead of group 1.
        bool bar = type == 5 && g == 2;
        if (type == 5) {
          // Only type 5 may contain sub-recipes, and these are type 4 only, which matches what the
          // costing can follow.
          int k4 = rng.between(1, 2);
          for (int k = 0; k < k4; ++k) {
            const SubRecipe& sub = cat.type4[pick(rng, t4_own)];
            s.lines.push_back(Line{sub.code, quantity_for(rng, sub.unit, true), 0});
          }
        }
        int kr = rng.between(type == 4 ? 4 : 2, type == 4 ? 8 : 5);
        for (int k = 0; k < kr; ++k)
          s.lines.push_back(ingredient_line(bar ? raw_from(kDrinkRawGroups) : raw_from(kFoodRawGroups)));
        s.lines.push_back(ingredient_line(cat.ingredients[pick(rng, pools.labour_by_group[bar ? 2 : 1])]));
        // A kitchen recipe always has an equipment line, a bar mix about half the time. For the
        // kitchen the chance is not drawn at all, because the test stops at !bar.
        if (!bar || rng.chance(50))
          s.lines.push_back(ingredient_line(cat.ingredients[pick(rng, pools.equipment_by_group[bar ? 2 : 1])]));
        list.push_back(s);
      }
    };
    // Type 4 must come first, because type 5 recipes draw their components from it. For 1000
    // concepts the targets are 50 and 40, own sub-recipes included.
    add_subrecipes(4, size / 20);
    add_subrecipes(5, size / 25);
    pools.t4_by_group = by_group(cat.type4, 4);
    pools.t5_by_group = by_group(cat.type5, 5);

    // Concepts, group by group in turn: food in groups 1-5, beverages in groups 6-10.
    for (int n = 0, have = own_concepts; have < size; ++n, ++have) {
      int g = n % 10 + 1;
      bool food = g <= 5;
      Concept c;
      c.code = num.take(6, g);
      c.concept_class = food ? "A" : "B";
      c.print_group = print_group_of(g);
      // Row in the tables of names and units, from 0 to 4 for either kind: group 3 gives 2, and
      // group 8 gives 2 as well.
      int head = g - (food ? 1 : 6);
      if (food) {
        // Cut after the conversion to code page 437, so the limit of 64 counts characters.
        c.description[0] = cut(cp437(std::string(kFoodHeads[head][rng.below(6)]) + " " +
                                     kFoodTails[rng.below(int(std::size(kFoodTails)))] + " " +
                                     kFoodStyles[rng.below(int(std::size(kFoodStyles)))]),
                               64);
        c.sale_unit = kFoodUnits[head];
      } else {
        c.description[0] = cut(cp437(std::string(kDrinkHeads[head][rng.below(5)]) + " " +
                                     kDrinkTails[rng.below(int(std::size(kDrinkTails)))]),
                               64);
        c.sale_unit = kDrinkUnits[head];
      }
      auto& raw = c.sections[0];
      int lines = food ? rng.between(3, 7) : rng.between(1, 4);
      for (int k = 0; k < lines; ++k) {
        const Ingredient& i = food ? raw_from(kFoodRawGroups) : raw_from(kDrinkRawGroups);
        Line l = ingredient_line(i);
        // Around half the lines carry no waste; the others get a whole percentage.
        l.waste_pct = rng.chance(50) ? 0.0f : float(rng.between(2, 15));
        raw.push_back(l);
        // The first raw material also names the concept's second description line, so the text
        // agrees with the recipe.
        if (k == 0) c.description[1] = cut("CON " + i.description, 64);
      }
      // Some food concepts also take a type 4 sauce or dough. No draw is made for a drink, because
      // the test stops at food.
      if (food && rng.chance(40)) {
        const SubRecipe& s = cat.type4[pick(rng, pools.t4_by_group[rng.between(1, 2)])];
        raw.push_back(Line{s.code, quantity_for(rng, s.unit, true), 0});
      }
      if (rng.chance(food ? 20 : 25)) {
        // Food takes group 1, the kitchen preparations, and drinks take group 2, the bar mixes.
        const SubRecipe& s = cat.type5[pick(rng, pools.t5_by_group[food ? 1 : 2])];
        raw.push_back(Line{s.code, quantity_for(rng, s.unit, true), 0});
      }
      int lg = food ? 1 : 2;
      // Counts down so that the number of lines is drawn once, at the start. Putting the draw in
      // the loop condition would draw again on every pass.
      for (int k = rng.between(1, 2); k > 0; --k)
        c.sections[1].push_back(ingredient_line(cat.ingredients[pick(rng, pools.labour_by_group[lg])]));
      // Food has at least one equipment line, while a drink may have none; section_cost then
      // reports the section as not costed.
      for (int k = food ? rng.between(1, 2) : rng.between(0, 1); k > 0; --k)
        c.sections[2].push_back(ingredient_line(cat.ingredients[pick(rng, pools.equipment_by_group[lg])]));
      c.mando_pct = c.sale_unit[0] == '*' ? 10.0f : 0.0f;
      // Stays well above zero, as the price calculation below divides by it.
      c.ideal_cost_pct = food ? rng.between(26, 36) : rng.between(18, 28);
      cat.concepts.push_back(c);
    }
  }

  // Dimensions: the restaurant's, with room to spare, grown with a generated catalogue.
  auto& d = cat.dims;
  // Each number of groups must cover the highest group in use. Types 4 and 5 use two of their five
  // groups; the empty ones count as 0 in per_group_with_room and do no harm there.
  d.raw_material_groups = 10;
  d.raw_material_per_group = per_group_with_room(num, 1, 10, 200);
  d.labour_groups = 2;
  d.labour_per_group = per_group_with_room(num, 2, 2, 50);
  d.equipment_groups = 2;
  d.equipment_per_group = per_group_with_room(num, 3, 2, 50);
  d.type4_groups = 5;
  d.type4_per_group = per_group_with_room(num, 4, 5, 50);
  d.concept_groups = 10;
  d.concept_per_group = per_group_with_room(num, 6, 10, 100);
  d.type5_groups = 5;
  d.type5_per_group = per_group_with_room(num, 5, 5, 50);

  // Costs, generated prices and PLUs, in code order.
  std::sort(cat.concepts.begin(), cat.concepts.end(), [](const Concept& a, const Concept& b) { return a.code < b.code; });
  // The concepts are already in code order here, so PLU numbers rise with the codes.
  int plu = 0;
  // Has to be built after the last ingredient or sub-recipe is added and used before those lists
  // are sorted below, because it points into them.
  Costing costing(cat);
  for (auto& c : cat.concepts) {
    // Titles get no cost, price or PLU, and do not use up a number.
    if (is_group_title(c.code)) continue;
    c.unit_cost = costing.unit_cost(c);
    // The price lands near the ideal cost percentage, some concepts a little above it and some
    // below, as a menu priced by hand does; prices end in 0 or 5.
    static constexpr double kSpread[] = {1.00, 0.92, 1.06, 0.97, 1.10, 0.95, 1.03};
    // plu is still the count before this concept, so the first one takes the factor 1.00 and the
    // cycle repeats after seven. A cost of 20 at an ideal 25 percent gives 80 with 1.00 and 73.60
    // with 0.92.
    double price = c.unit_cost * 100 / c.ideal_cost_pct * kSpread[plu % std::size(kSpread)];
    // Rounded up to the next multiple of 5, so 73.60 becomes 75. Nothing sells for less than 10,
    // however low its cost.
    c.sale_price = std::max(10.0, std::ceil(price / 5) * 5);
    char buf[16];
    // Padded to five digits, which is enough for the 50000 concepts allowed: the first is 00001.
    std::snprintf(buf, sizeof buf, "%05d", ++plu);
    c.plu = buf;
  }
  auto by_code = [](const auto& a, const auto& b) { return a.code < b.code; };
  // Generated records were appended group by group in turn, so the lists are out of order until
  // now. Sorting moves the records, and the pointers in costing no longer match their codes
  // afterwards; it must not be used below this point.
  std::sort(cat.ingredients.begin(), cat.ingredients.end(), by_code);
  std::sort(cat.type4.begin(), cat.type4.end(), by_code);
  std::sort(cat.type5.begin(), cat.type5.end(), by_code);
  return cat;
}

}  // namespace sample::detail
