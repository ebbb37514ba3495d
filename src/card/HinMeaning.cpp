/*
 * Turns a typed hazard number into a status, a sentence in one of three languages and a water
 * flag. Raw text goes through normalisedHin, which trims and uppercases it and returns an empty
 * string for what it refuses; hinStatus, hinMeaning and reactsDangerouslyWithWater build on that
 * result, so callers may pass text as it was typed. An accepted number takes its text from the
 * table of listed numbers, from the class 1 template, or from phrases joined figure by figure.
 * describeHin sits on top and gives one text ready to show. The tables are constant, and no call
 * depends on an earlier one.
 */
#include "card/HinMeaning.h"

#include <QRegularExpression>

namespace card {

namespace {

// ADR 2025, 5.3.2.3.2: the hazard identification numbers of Table A (column 20) and their meanings,
// in the words of the list. Flash-point ranges are kept as the list gives them: crews rely on them.
// A number and its unit are joined by a no-break space so that a line never parts them.
const AdrText listed[] = {
    {"20", u"asphyxiant gas or gas with no subsidiary hazard",
     u"erstickendes Gas oder Gas, das keine Zusatzgefahr aufweist",
     u"gaz asphyxiant ou qui ne présente pas de danger subsidiaire"},
    {"22", u"refrigerated liquefied gas, asphyxiant", u"tiefgekühlt verflüssigtes Gas, erstickend",
     u"gaz liquéfié réfrigéré, asphyxiant"},
    {"223", u"refrigerated liquefied gas, flammable", u"tiefgekühlt verflüssigtes Gas, entzündbar",
     u"gaz liquéfié réfrigéré, inflammable"},
    {"225", u"refrigerated liquefied gas, oxidizing (fire-intensifying)",
     u"tiefgekühlt verflüssigtes Gas, oxidierend (brandfördernd)",
     u"gaz liquéfié réfrigéré, comburant"},
    {"23", u"flammable gas", u"entzündbares Gas", u"gaz inflammable"},
    {"238", u"gas, flammable, corrosive", u"Gas, entzündbar, ätzend", u"gaz inflammable, corrosif"},
    {"239", u"flammable gas, which can spontaneously lead to violent reaction",
     u"entzündbares Gas, das spontan zu einer heftigen Reaktion führen kann",
     u"gaz inflammable pouvant produire spontanément une réaction violente"},
    {"25", u"oxidizing (fire-intensifying) gas", u"oxidierendes (brandförderndes) Gas", u"gaz comburant"},
    {"26", u"toxic gas", u"giftiges Gas", u"gaz toxique"},
    {"263", u"toxic gas, flammable", u"giftiges Gas, entzündbar", u"gaz toxique, inflammable"},
    {"265", u"toxic gas, oxidizing (fire-intensifying)", u"giftiges Gas, oxidierend (brandfördernd)",
     u"gaz toxique et comburant"},
    {"268", u"toxic gas, corrosive", u"giftiges Gas, ätzend", u"gaz toxique et corrosif"},
    {"28", u"gas, corrosive", u"Gas, ätzend", u"gaz corrosif"},
    {"285", u"gas, corrosive, oxidizing (fire-intensifying)", u"Gas, ätzend, oxidierend (brandfördernd)",
     u"gaz corrosif, comburant"},
    {"30",
     u"flammable liquid (flash-point between 23\u00a0°C and 60\u00a0°C, inclusive), or flammable liquid or solid in "
     u"the molten state with a flash-point above 60\u00a0°C, heated to a temperature equal to or above its "
     u"flash-point, or self-heating liquid",
     u"entzündbarer flüssiger Stoff (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C) oder entzündbarer "
     u"flüssiger Stoff oder fester Stoff in geschmolzenem Zustand mit einem Flammpunkt über 60\u00a0°C, auf oder über "
     u"seinen Flammpunkt erwärmt, oder selbsterhitzungsfähiger flüssiger Stoff",
     u"matière liquide inflammable (point d'éclair de 23\u00a0°C à 60\u00a0°C, valeurs limites comprises) ou matière "
     u"liquide ou solide à l'état fondu ayant un point d'éclair supérieur à 60\u00a0°C, chauffée à une température "
     u"égale ou supérieure à son point d'éclair, ou matière liquide auto-échauffante"},
    {"323", u"flammable liquid which reacts with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable réagissant avec l'eau en dégageant des gaz inflammables"},
    {"33", u"highly flammable liquid (flash-point below 23\u00a0°C)",
     u"leicht entzündbarer flüssiger Stoff (Flammpunkt unter 23\u00a0°C)",
     u"matière liquide très inflammable (point d'éclair inférieur à 23\u00a0°C)"},
    {"333", u"pyrophoric liquid", u"selbstentzündlicher (pyrophorer) flüssiger Stoff", u"matière liquide pyrophorique"},
    {"336", u"highly flammable liquid, toxic", u"leicht entzündbarer flüssiger Stoff, giftig",
     u"matière liquide très inflammable et toxique"},
    {"338", u"highly flammable liquid, corrosive", u"leicht entzündbarer flüssiger Stoff, ätzend",
     u"matière liquide très inflammable et corrosive"},
    {"339", u"highly flammable liquid which can spontaneously lead to violent reaction",
     u"leicht entzündbarer flüssiger Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière liquide très inflammable pouvant produire spontanément une réaction violente"},
    {"36",
     u"flammable liquid (flash-point between 23\u00a0°C and 60\u00a0°C, inclusive), slightly toxic, or self-heating "
     u"liquid, toxic",
     u"entzündbarer flüssiger Stoff (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C), schwach giftig, oder "
     u"selbsterhitzungsfähiger flüssiger Stoff, giftig",
     u"matière liquide inflammable (point d'éclair de 23\u00a0°C à 60\u00a0°C, valeurs limites comprises), présentant "
     u"un degré mineur de toxicité, ou matière liquide auto-échauffante et toxique"},
    {"362", u"flammable liquid, toxic, which reacts with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, giftig, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable, toxique, réagissant avec l'eau en dégageant des gaz inflammables"},
    {"368", u"flammable liquid, toxic, corrosive", u"entzündbarer flüssiger Stoff, giftig, ätzend",
     u"matière liquide inflammable, toxique et corrosive"},
    {"38",
     u"flammable liquid (flash-point between 23\u00a0°C and 60\u00a0°C, inclusive), slightly corrosive, or "
     u"self-heating liquid, corrosive",
     u"entzündbarer flüssiger Stoff (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C), schwach ätzend, oder "
     u"selbsterhitzungsfähiger flüssiger Stoff, ätzend",
     u"matière liquide inflammable (point d'éclair de 23\u00a0°C à 60\u00a0°C, valeurs limites comprises), présentant "
     u"un degré mineur de corrosivité, ou matière liquide auto-échauffante et corrosive"},
    {"382", u"flammable liquid, corrosive, which reacts with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, ätzend, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable, corrosive, réagissant avec l'eau en dégageant des gaz inflammables"},
    {"39", u"flammable liquid, which can spontaneously lead to violent reaction",
     u"entzündbarer flüssiger Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière liquide inflammable pouvant produire spontanément une réaction violente"},
    {"40", u"flammable solid, or self-reactive substance, or self-heating substance, or polymerizing substance",
     u"entzündbarer fester Stoff oder selbstzersetzlicher Stoff oder selbsterhitzungsfähiger Stoff oder "
     u"polymerisierender Stoff",
     u"matière solide inflammable, ou matière autoréactive, ou matière auto-échauffante, ou matière qui polymérise"},
    {"423",
     u"solid which reacts with water, emitting flammable gases, or flammable solid which reacts with water, emitting "
     u"flammable gases, or self-heating solid which reacts with water, emitting flammable gases",
     u"fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet, oder entzündbarer fester Stoff, der mit "
     u"Wasser reagiert und entzündbare Gase bildet, oder selbsterhitzungsfähiger fester Stoff, der mit Wasser "
     u"reagiert und entzündbare Gase bildet",
     u"matière solide réagissant avec l'eau en dégageant des gaz inflammables, ou matière solide inflammable "
     u"réagissant avec l'eau en dégageant des gaz inflammables, ou matière solide auto-échauffante réagissant avec "
     u"l'eau en dégageant des gaz inflammables"},
    {"43", u"spontaneously flammable (pyrophoric) solid", u"selbstentzündlicher (pyrophorer) fester Stoff",
     u"matière solide spontanément inflammable (pyrophorique)"},
    {"44", u"flammable solid, in the molten state at an elevated temperature",
     u"entzündbarer fester Stoff, der sich bei erhöhter Temperatur in geschmolzenem Zustand befindet",
     u"matière solide inflammable qui, à une température élevée, se trouve à l'état fondu"},
    {"446", u"flammable solid, toxic, in the molten state at an elevated temperature",
     u"entzündbarer fester Stoff, giftig, der sich bei erhöhter Temperatur in geschmolzenem Zustand befindet",
     u"matière solide inflammable et toxique qui, à une température élevée, se trouve à l'état fondu"},
    {"46", u"flammable or self-heating solid, toxic", u"entzündbarer oder selbsterhitzungsfähiger fester Stoff, giftig",
     u"matière solide inflammable ou auto-échauffante, toxique"},
    {"462", u"toxic solid which reacts with water, emitting flammable gases",
     u"giftiger fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière solide toxique réagissant avec l'eau en dégageant des gaz inflammables"},
    {"48", u"flammable or self-heating solid, corrosive",
     u"entzündbarer oder selbsterhitzungsfähiger fester Stoff, ätzend",
     u"matière solide inflammable ou auto-échauffante, corrosive"},
    {"482", u"corrosive solid which reacts with water, emitting flammable gases",
     u"ätzender fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière solide corrosive réagissant avec l'eau en dégageant des gaz inflammables"},
    {"50", u"oxidizing (fire-intensifying) substance", u"oxidierender (brandfördernder) Stoff", u"matière comburante"},
    {"539", u"flammable organic peroxide", u"entzündbares organisches Peroxid", u"peroxyde organique inflammable"},
    {"55", u"strongly oxidizing (fire-intensifying) substance", u"stark oxidierender (brandfördernder) Stoff",
     u"matière très comburante"},
    {"556", u"strongly oxidizing (fire-intensifying) substance, toxic",
     u"stark oxidierender (brandfördernder) Stoff, giftig",
     u"matière très comburante et toxique"},
    {"558", u"strongly oxidizing (fire-intensifying) substance, corrosive",
     u"stark oxidierender (brandfördernder) Stoff, ätzend",
     u"matière très comburante et corrosive"},
    {"559", u"strongly oxidizing (fire-intensifying) substance, which can spontaneously lead to violent reaction",
     u"stark oxidierender (brandfördernder) Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière très comburante pouvant produire spontanément une réaction violente"},
    {"56", u"oxidizing (fire-intensifying) substance, toxic", u"oxidierender (brandfördernder) Stoff, giftig",
     u"matière comburante et toxique"},
    {"568", u"oxidizing (fire-intensifying) substance, toxic, corrosive",
     u"oxidierender (brandfördernder) Stoff, giftig, ätzend",
     u"matière comburante, toxique et corrosive"},
    {"58", u"oxidizing (fire-intensifying) substance, corrosive", u"oxidierender (brandfördernder) Stoff, ätzend",
     u"matière comburante et corrosive"},
    {"59", u"oxidizing (fire-intensifying) substance, which can spontaneously lead to violent reaction",
     u"oxidierender (brandfördernder) Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière comburante pouvant produire spontanément une réaction violente"},
    {"60", u"toxic or slightly toxic substance", u"giftiger oder schwach giftiger Stoff",
     u"matière toxique ou présentant un degré mineur de toxicité"},
    {"606", u"infectious substance", u"ansteckungsgefährlicher Stoff", u"matière infectieuse"},
    {"623", u"toxic liquid, which reacts with water, emitting flammable gases",
     u"giftiger flüssiger Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière liquide toxique réagissant avec l'eau en dégageant des gaz inflammables"},
    {"63", u"toxic substance, flammable (flash-point between 23\u00a0°C and 60\u00a0°C, inclusive)",
     u"giftiger Stoff, entzündbar (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C)",
     u"matière toxique et inflammable (point d'éclair de 23\u00a0°C à 60\u00a0°C, valeurs limites comprises)"},
    {"638", u"toxic substance, flammable (flash-point between 23\u00a0°C and 60\u00a0°C, inclusive), corrosive",
     u"giftiger Stoff, entzündbar (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C), ätzend",
     u"matière toxique et inflammable (point d'éclair de 23\u00a0°C à 60\u00a0°C, valeurs limites comprises), "
     u"corrosive"},
    {"639",
     u"toxic substance, flammable (flash-point not above 60\u00a0°C), which can spontaneously lead to violent reaction",
     u"giftiger Stoff, entzündbar (Flammpunkt höchstens 60\u00a0°C), der spontan zu einer heftigen Reaktion "
     u"führen kann",
     u"matière toxique et inflammable (point d'éclair égal ou inférieur à 60\u00a0°C) pouvant produire spontanément "
     u"une réaction violente"},
    {"64", u"toxic solid, flammable or self-heating", u"giftiger fester Stoff, entzündbar oder selbsterhitzungsfähig",
     u"matière solide toxique, inflammable ou auto-échauffante"},
    {"642", u"toxic solid, which reacts with water, emitting flammable gases",
     u"giftiger fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière solide toxique réagissant avec l'eau en dégageant des gaz inflammables"},
    {"65", u"toxic substance, oxidizing (fire-intensifying)", u"giftiger Stoff, oxidierend (brandfördernd)",
     u"matière toxique et comburante"},
    {"66", u"highly toxic substance", u"sehr giftiger Stoff", u"matière très toxique"},
    {"663", u"highly toxic substance, flammable (flash-point not above 60\u00a0°C)",
     u"sehr giftiger Stoff, entzündbar (Flammpunkt höchstens 60\u00a0°C)",
     u"matière très toxique et inflammable (point d'éclair ne dépassant pas 60\u00a0°C)"},
    {"664", u"highly toxic solid, flammable or self-heating",
     u"sehr giftiger fester Stoff, entzündbar oder selbsterhitzungsfähig",
     u"matière solide très toxique, inflammable ou auto-échauffante"},
    {"665", u"highly toxic substance, oxidizing (fire-intensifying)",
     u"sehr giftiger Stoff, oxidierend (brandfördernd)",
     u"matière très toxique et comburante"},
    {"668", u"highly toxic substance, corrosive", u"sehr giftiger Stoff, ätzend", u"matière très toxique et corrosive"},
    {"669", u"highly toxic substance which can spontaneously lead to violent reaction",
     u"sehr giftiger Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière très toxique pouvant produire spontanément une réaction violente"},
    {"68", u"toxic substance, corrosive", u"giftiger Stoff, ätzend", u"matière toxique et corrosive"},
    {"687", u"toxic substance, corrosive, radioactive", u"giftiger Stoff, ätzend, radioaktiv",
     u"matière toxique, corrosive et radioactive"},
    {"69", u"toxic or slightly toxic substance, which can spontaneously lead to violent reaction",
     u"giftiger oder schwach giftiger Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière toxique ou présentant un degré mineur de toxicité, pouvant produire spontanément une réaction violente"},
    {"70", u"radioactive material", u"radioaktiver Stoff", u"matière radioactive"},
    {"768", u"radioactive material, toxic, corrosive", u"radioaktiver Stoff, giftig, ätzend",
     u"matière radioactive, toxique et corrosive"},
    {"80", u"corrosive or slightly corrosive substance", u"ätzender oder schwach ätzender Stoff",
     u"matière corrosive ou présentant un degré mineur de corrosivité"},
    {"823", u"corrosive liquid, which reacts with water, emitting flammable gases",
     u"ätzender flüssiger Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière liquide corrosive réagissant avec l'eau en dégageant des gaz inflammables"},
    {"83",
     u"corrosive or slightly corrosive substance, flammable (flash-point between 23\u00a0°C and 60\u00a0°C, inclusive)",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C)",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23\u00a0°C à "
     u"60\u00a0°C, valeurs limites comprises)"},
    {"836",
     u"corrosive or slightly corrosive substance, flammable (flash-point between 23\u00a0°C and 60\u00a0°C, inclusive) "
     u"and toxic",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C) und "
     u"giftig",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23\u00a0°C à "
     u"60\u00a0°C, valeurs limites comprises) et toxique"},
    {"839",
     u"corrosive or slightly corrosive substance, flammable (flash-point between 23\u00a0°C and 60\u00a0°C, "
     u"inclusive), which can spontaneously lead to violent reaction",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C), der "
     u"spontan zu einer heftigen Reaktion führen kann",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23\u00a0°C à "
     u"60\u00a0°C, valeurs limites comprises), pouvant produire spontanément une réaction violente"},
    {"84", u"corrosive solid, flammable or self-heating",
     u"ätzender fester Stoff, entzündbar oder selbsterhitzungsfähig",
     u"matière solide corrosive, inflammable ou auto-échauffante"},
    {"842", u"corrosive solid, which reacts with water, emitting flammable gases",
     u"ätzender fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière solide corrosive réagissant avec l'eau en dégageant des gaz inflammables"},
    {"85", u"corrosive or slightly corrosive substance, oxidizing (fire-intensifying)",
     u"ätzender oder schwach ätzender Stoff, oxidierend (brandfördernd)",
     u"matière corrosive ou présentant un degré mineur de corrosivité, comburante"},
    {"856", u"corrosive or slightly corrosive substance, oxidizing (fire-intensifying) and toxic",
     u"ätzender oder schwach ätzender Stoff, oxidierend (brandfördernd) und giftig",
     u"matière corrosive ou présentant un degré mineur de corrosivité, comburante et toxique"},
    {"86", u"corrosive or slightly corrosive substance, toxic", u"ätzender oder schwach ätzender Stoff, giftig",
     u"matière corrosive ou présentant un degré mineur de corrosivité, toxique"},
    {"88", u"highly corrosive substance", u"stark ätzender Stoff", u"matière très corrosive"},
    {"883", u"highly corrosive substance, flammable (flash-point between 23\u00a0°C and 60\u00a0°C, inclusive)",
     u"stark ätzender Stoff, entzündbar (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C)",
     u"matière très corrosive et inflammable (point d'éclair de 23\u00a0°C à 60\u00a0°C, valeurs limites comprises)"},
    {"884", u"highly corrosive solid, flammable or self-heating",
     u"stark ätzender fester Stoff, entzündbar oder selbsterhitzungsfähig",
     u"matière solide très corrosive, inflammable ou auto-échauffante"},
    {"885", u"highly corrosive substance, oxidizing (fire-intensifying)",
     u"stark ätzender Stoff, oxidierend (brandfördernd)",
     u"matière très corrosive et comburante"},
    {"886", u"highly corrosive substance, toxic", u"stark ätzender Stoff, giftig",
     u"matière très corrosive et toxique"},
    {"89", u"corrosive or slightly corrosive substance, which can spontaneously lead to violent reaction",
     u"ätzender oder schwach ätzender Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière corrosive ou présentant un degré mineur de corrosivité, pouvant produire spontanément une réaction "
     u"violente"},
    {"90", u"environmentally hazardous substance; miscellaneous dangerous substances",
     u"umweltgefährdender Stoff; verschiedene gefährliche Stoffe",
     u"matière dangereuse du point de vue de l'environnement ; matières dangereuses diverses"},
    {"99", u"miscellaneous dangerous substance carried at an elevated temperature",
     u"verschiedene gefährliche Stoffe in erwärmtem Zustand",
     u"matières dangereuses diverses transportées à chaud"},
    {"X323", u"flammable liquid which reacts dangerously with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable qui réagit dangereusement avec l'eau en dégageant des gaz inflammables"},
    {"X333", u"pyrophoric liquid which reacts dangerously with water",
     u"selbstentzündlicher (pyrophorer) flüssiger Stoff, der mit Wasser gefährlich reagiert",
     u"matière liquide pyrophorique qui réagit dangereusement avec l'eau"},
    {"X338", u"highly flammable liquid, corrosive, which reacts dangerously with water",
     u"leicht entzündbarer flüssiger Stoff, ätzend, der mit Wasser gefährlich reagiert",
     u"matière liquide très inflammable et corrosive, qui réagit dangereusement avec l'eau"},
    {"X362", u"flammable liquid, toxic, which reacts dangerously with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, giftig, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable, toxique, qui réagit dangereusement avec l'eau en dégageant des gaz inflammables"},
    {"X382", u"flammable liquid, corrosive, which reacts dangerously with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, ätzend, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable, corrosive, qui réagit dangereusement avec l'eau en dégageant des gaz inflammables"},
    {"X423",
     u"solid which reacts dangerously with water, emitting flammable gases, or flammable solid which reacts "
     u"dangerously with water, emitting flammable gases, or self-heating solid which reacts dangerously with water, "
     u"emitting flammable gases",
     u"fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet, oder entzündbarer fester Stoff, "
     u"der mit Wasser gefährlich reagiert und entzündbare Gase bildet, oder selbsterhitzungsfähiger fester Stoff, der "
     u"mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière solide qui réagit dangereusement avec l'eau en dégageant des gaz inflammables, ou matière solide "
     u"inflammable qui réagit dangereusement avec l'eau en dégageant des gaz inflammables, ou matière solide "
     u"auto-échauffante qui réagit dangereusement avec l'eau en dégageant des gaz inflammables"},
    {"X432",
     u"spontaneously flammable (pyrophoric) solid which reacts dangerously with water, emitting flammable gases",
     u"selbstentzündlicher (pyrophorer) fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière solide spontanément inflammable (pyrophorique) qui réagit dangereusement avec l'eau en dégageant des "
     u"gaz inflammables"},
    {"X462", u"solid which reacts dangerously with water, emitting toxic gases",
     u"fester Stoff, der mit Wasser gefährlich reagiert und giftige Gase bildet",
     u"matière solide qui réagit dangereusement avec l'eau en dégageant des gaz toxiques"},
    {"X482", u"solid which reacts dangerously with water, emitting corrosive gases",
     u"fester Stoff, der mit Wasser gefährlich reagiert und ätzende Gase bildet",
     u"matière solide qui réagit dangereusement avec l'eau en dégageant des gaz corrosifs"},
    {"X668", u"highly toxic substance, corrosive, which reacts dangerously with water",
     u"sehr giftiger Stoff, ätzend, der mit Wasser gefährlich reagiert",
     u"matière très toxique et corrosive, qui réagit dangereusement avec l'eau"},
    {"X80", u"corrosive or slightly corrosive substance, which reacts dangerously with water",
     u"ätzender oder schwach ätzender Stoff, der mit Wasser gefährlich reagiert",
     u"matière corrosive ou présentant un degré mineur de corrosivité, qui réagit dangereusement avec l'eau"},
    {"X83",
     u"corrosive or slightly corrosive substance, flammable (flash-point between 23\u00a0°C and 60\u00a0°C, "
     u"inclusive), which reacts dangerously with water",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C), der "
     u"mit Wasser gefährlich reagiert",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23\u00a0°C à "
     u"60\u00a0°C, valeurs limites comprises), qui réagit dangereusement avec l'eau"},
    {"X839",
     u"corrosive or slightly corrosive substance, flammable (flash-point between 23\u00a0°C and 60\u00a0°C, "
     u"inclusive), which can spontaneously lead to violent reaction and which reacts dangerously with water",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23\u00a0°C bis einschließlich 60\u00a0°C), der "
     u"spontan zu einer heftigen Reaktion führen kann und mit Wasser gefährlich reagiert",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23\u00a0°C à "
     u"60\u00a0°C, valeurs limites comprises), pouvant produire spontanément une réaction violente et qui réagit "
     u"dangereusement avec l'eau"},
    {"X88", u"highly corrosive substance, which reacts dangerously with water",
     u"stark ätzender Stoff, der mit Wasser gefährlich reagiert",
     u"matière très corrosive, qui réagit dangereusement avec l'eau"},
    {"X886", u"highly corrosive substance, toxic, which reacts dangerously with water",
     u"stark ätzender Stoff, giftig, der mit Wasser gefährlich reagiert",
     u"matière très corrosive et toxique, qui réagit dangereusement avec l'eau"},
};

// ADR 2025, 5.3.2.3.1: what each figure indicates (indexed by the figure; 0 and 1 indicate nothing).
const AdrText figures[10] = {
    {"0", nullptr, nullptr, nullptr},
    {"1", nullptr, nullptr, nullptr},
    {"2", u"emission of gas due to pressure or to chemical reaction",
     u"Entweichen von Gas durch Druck oder durch chemische Reaktion",
     u"émanation de gaz résultant de pression ou d'une réaction chimique"},
    {"3", u"flammability of liquids (vapours) and gases or self-heating liquid",
     u"Entzündbarkeit von flüssigen Stoffen (Dämpfen) und Gasen oder selbsterhitzungsfähiger flüssiger Stoff",
     u"inflammabilité de matières liquides (vapeurs) et gaz ou matière liquide auto-échauffante"},
    {"4", u"flammability of solids or self-heating solid",
     u"Entzündbarkeit von festen Stoffen oder selbsterhitzungsfähiger fester Stoff",
     u"inflammabilité de matières solides ou matière solide auto-échauffante"},
    {"5", u"oxidizing (fire-intensifying) effect", u"oxidierende (brandfördernde) Wirkung",
     u"comburant (favorise l'incendie)"},
    {"6", u"toxicity or risk of infection", u"Giftigkeit oder Ansteckungsgefahr", u"toxicité ou danger d'infection"},
    {"7", u"radioactivity", u"Radioaktivität", u"radioactivité"},
    {"8", u"corrosivity", u"Ätzwirkung", u"corrosivité"},
    {"9", u"risk of spontaneous violent reaction", u"Gefahr einer spontanen heftigen Reaktion",
     u"danger de réaction violente spontanée"},
};
// 5.3.2.3.1: a doubled figure, and the prefix X.
const AdrText doubled{"", u"intensification of that hazard", u"Zunahme dieser Gefahr", u"intensification de ce danger"};
// Added by hinMeaning as the last phrase of a composed meaning only. The listed rows beginning
// with X already speak of the reaction with water in their own wording, so adding this there would
// say it twice. It starts in lower case and has no full stop because it is joined to the phrases
// before it with a semicolon.
const AdrText withWater{"X", u"reacts dangerously with water", u"reagiert in gefährlicher Weise mit Wasser",
                        u"réagit dangereusement avec l'eau"};
// Class 1 (5.3.2.3.1, last paragraph): the classification code is the number; its parts as 2.2.1.1.5
// and 2.2.1.1.6 name them.
const AdrText explosive{
    "1", u"explosive substances and articles, division %1, compatibility group %2",
    u"explosive Stoffe und Gegenstände mit Explosivstoff, Unterklasse %1, Verträglichkeitsgruppe %2",
    u"matières et objets explosibles, division %1, groupe de compatibilité %2"};

// Our own words, not the regulation's.
const AdrText composedMarker{"", u"Not in the ADR list \u2014 composed from its digits:",
                             u"Nicht in der ADR-Liste \u2014 aus den Ziffern zusammengesetzt:",
                             u"Absent de la liste ADR \u2014 composé à partir des chiffres\u00a0:"};
// Shown in place of a meaning when text was entered but normalisedHin refused it. A blank field
// does not get this sentence, see describeHin.
const AdrText notValid{"", u"Not a valid hazard identification number",
                       u"Keine gültige Nummer zur Kennzeichnung der Gefahr",
                       u"Numéro d'identification du danger non valide"};
// Stricter than the ADR's "water only with the approval of experts": the safe side for a crew.
const AdrText warning{"X", u"Reacts dangerously with water \u2014 do not use water",
                      u"Reagiert gefährlich mit Wasser \u2014 kein Wasser verwenden",
                      u"Réagit dangereusement avec l'eau \u2014 ne pas utiliser d'eau"};

// Looks for the whole number, prefix X included, so 423 and X423 are different rows with different
// texts. The argument has to be trimmed and uppercase already, as the codes in the table are; the
// callers here pass what normalisedHin prepared. The result is null when there is no row,
// otherwise it points into the constant table: nobody owns or frees it, and it stays valid while
// the program runs.
const AdrText* findListed(const QString& number)
{
    return findAdrText(listed, number);
}

// A class 1 classification code: division 1.1 to 1.6 and a compatibility group letter.
const QRegularExpression& classificationCode()
{
    // Built at the first call and shared afterwards, so the pattern is not compiled for each
    // number. The anchors make it cover the whole text: 1.4S matches, X1.4S and 1.4 do not.
    // Letters are accepted in upper case only, hence the uppercasing before the match. hinMeaning
    // reads group 1 as the figure after the point and group 2 as the letter, so the order of the
    // brackets must stay as it is.
    static const QRegularExpression code(QStringLiteral("^1\\.([1-6])([A-HJKLNS])$"));
    return code;
}

// The figures of a number of classes 2 to 9 (5.3.2.3.1): two or three, the first a primary hazard (2 to
// 9), each further one a hazard (2 to 9), or a zero after a single figure. 1 indicates nothing. The
// list's own numbers (606) are taken before this test.
bool figuresAreValid(QStringView digits)
{
    // The caller has removed the X, so the length counts figures alone. This also refuses an empty
    // text and a lone X, which arrives here with nothing left. The loop below can then take it
    // that a second figure exists.
    if (digits.size() < 2 || digits.size() > 3)
        return false;
    // Counted by index and not by a range loop because the rule for zero depends on the figure's
    // position.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar d = digits.at(i);
        // Compares with the plain characters 0 to 9 and not with QChar::isDigit, which also
        // accepts digits of other scripts. hinMeaning later subtracts '0' from the character to
        // index a table of ten rows, so whatever passes here must lie in that range. Letters and a
        // second X fail here too: XX33 arrives as X33 and is refused. The figure 1 is refused
        // because its row in the table has no text.
        if (d < u'0' || d > u'9' || d == u'1')
            return false;
        // A zero may only fill up a number with a single figure. 30 passes, as the zero is at
        // index 1 of two; 03 fails at index 0; 300 and 303 fail because they have three figures.
        // 00 fails at its first zero, so two zeros in a row do not reach the test for doubled
        // figures in hinMeaning.
        if (d == u'0' && !(i == 1 && digits.size() == 2))
            return false;
    }
    // Only the form has been tested. 35 passes although the list has no such number, and its
    // meaning is then composed.
    return true;
}

} // namespace

// The one place that decides which texts are accepted, used directly or indirectly by the
// functions below. The result is the number as it is looked up, with its X if it had one, or an
// empty string if it is refused. Passing a result in again gives the same result, so it does not
// matter whether a caller holds typed or normalised text. A new kind of number has to be let in
// here and also given a meaning in hinMeaning.
QString normalisedHin(const QString& text)
{
    // Both the table's codes and the class 1 pattern are in upper case, so " x423 " becomes X423
    // and 1.4s becomes 1.4S before they are compared. Only blanks at the ends are dropped: "3 3"
    // keeps its inner blank and is refused by the figure test.
    QString hin = text.trimmed().toUpper();
    // These two have to come before the figure test, which would refuse some of them: 606 has a
    // zero in the middle of three figures, and 1.4S has four characters, a point and a letter
    // among them.
    if (findListed(hin) || classificationCode().match(hin).hasMatch())
        return hin;
    // One X is set aside, since figuresAreValid knows figures only. An X does not extend what is
    // accepted behind it: 606 is valid as a row of the list, but X606 has no row, and its
    // remaining 606 fails the rule for zero.
    const bool water = hin.startsWith(u'X');
    // The test sees the number without its X, but the number is returned with it, because the
    // table lookup and the water flag need the prefix. X35 is tested as 35 and returned as X35.
    // The view refers to the characters of hin and is used only within this expression, so nothing
    // is copied and nothing outlives the string.
    return figuresAreValid(QStringView(hin).mid(water ? 1 : 0)) ? hin : QString();
}

// Tells four cases apart: nothing entered, refused, in the list, or accepted without being in the
// list. For example "  " is Empty, 303 is Invalid, 33 is Listed and 35 is Composed.
HinStatus hinStatus(const QString& text)
{
    // Has to be asked of the raw text. normalisedHin gives an empty string both for blank input
    // and for a wrong number, so after that call the two could no longer be told apart.
    if (text.trimmed().isEmpty())
        return HinStatus::Empty;
    const QString number = normalisedHin(text);
    if (number.isEmpty())
        return HinStatus::Invalid;
    // Composed means every accepted number without a row of its own. That takes in the class 1
    // codes: 1.4S is Composed here, although its text comes from a template and not from the table
    // of figures.
    return findListed(number) ? HinStatus::Listed : HinStatus::Composed;
}

// True for listed and composed numbers alike. A blank text is not valid, so a form in which the
// number may be left out has to allow for HinStatus::Empty itself.
bool isValidHin(const QString& text)
{
    const HinStatus status = hinStatus(text);
    return status == HinStatus::Listed || status == HinStatus::Composed;
}

// False has three causes: blank, refused, or valid but composed. Use hinStatus where the
// difference matters. Case and outer blanks do not count, so " x88 " is listed.
bool isListedHin(const QString& text)
{
    return hinStatus(text) == HinStatus::Listed;
}

// Gives the numbers in the order of the table, from 20 to 99 and then those with X, from X323 to
// X886. Class 1 codes and composed numbers are not in it although isValidHin accepts them, so this
// is a list to choose from and not a test of validity. The strings are built anew at each call;
// the caller owns the list and may sort or change it.
QStringList listedHins()
{
    QStringList numbers;
    // The codes in the table are plain ASCII characters, so reading them as Latin-1 gives the same
    // text.
    for (const AdrText& row : listed)
        numbers.append(QString::fromLatin1(row.code));
    return numbers;
}

// Goes through normalisedHin and not straight to the first character, so x423 with a small letter
// or with blanks before it is recognised too. A refused number gives false even with an X in
// front: X303 normalises to an empty string. False therefore also stands for blank or invalid
// input, and a caller who must know the difference asks hinStatus.
bool reactsDangerouslyWithWater(const QString& hin)
{
    return normalisedHin(hin).startsWith(u'X');
}

// Tries three sources in a fixed order: the list's own wording, the class 1 template, then the
// figures one by one. The first that fits gives the text. The flags tell the caller which case it
// was: valid for an accepted number, listed for a row of the table, water for the prefix X.
HinMeaning hinMeaning(const QString& hin, HinLanguage language)
{
    HinMeaning meaning;
    const QString number = normalisedHin(hin);
    // Blank and refused input both leave here with the meaning as it was constructed; describeHin
    // recognises this by valid being false.
    if (number.isEmpty())
        return meaning;
    meaning.valid = true;
    // Set before the sources are tried so that listed numbers carry the flag as well. Class 1
    // codes begin with 1 and so do not have it.
    meaning.water = number.startsWith(u'X');
    // The list goes first because its wording is more exact than what the figures yield. 33 is
    // "highly flammable liquid (flash-point below 23 °C)" here; composed, it would be the general
    // phrase for 3 followed by "intensification of that hazard", without the flash-point.
    if (const AdrText* row = findListed(number)) {
        meaning.listed = true;
        meaning.text = inLanguage(*row, language);
        return meaning;
    }
    // This return also keeps class 1 codes away from the loop below, where the point of 1.4S would
    // give the index 46 - 48 = -2 into the table of figures.
    if (const QRegularExpressionMatch m = classificationCode().match(number); m.hasMatch()) {
        // The pattern captures only the figure after the point, so "1." is put back in front: 1.4S
        // gives 4 and S, and the text reads "division 1.4, compatibility group S". Both values go
        // into a single call of arg, which fills %1 and %2 together. A translation may put the two
        // places in another order but must keep both.
        meaning.text = inLanguage(explosive, language).arg(QStringLiteral("1.") + m.captured(1), m.captured(2));
        return meaning;
    }
    // Composed as 5.3.2.3.1 reads the figures: the first is the primary hazard, each further one adds
    // its own, a doubled one intensifies it, a zero adds nothing.
    QStringList parts;
    // Starts as the null character, which equals no figure, so the first figure cannot be taken
    // for a doubled one.
    QChar previous;
    // The X is skipped because it has no row among the figures; its phrase is added after the
    // loop. For X366 the loop sees 3, 6 and 6 and yields the phrase for 3, the phrase for 6 and
    // "intensification of that hazard". figuresAreValid has let through only 0 and 2 to 9 here, so
    // the index stays within the table, and the rows for 0 and 1, which have no text, are not
    // read.
    for (const QChar d : QStringView(number).mid(meaning.water ? 1 : 0)) {
        // Only neighbours count as doubled. 363 has its two 3s apart, so the phrase for 3 appears
        // twice and nothing is intensified. In 666 both the second and the third 6 equal the one
        // before, so the intensification is named twice.
        if (d == previous)
            parts.append(inLanguage(doubled, language));
        else if (d != u'0')
            parts.append(inLanguage(figures[d.unicode() - u'0'], language));
        // Runs for a zero as well, so the comparison is with the character directly before and not
        // with the last one that added a phrase.
        previous = d;
    }
    // Comes last so that the hazards are read first and the reaction with water closes the text.
    // X30 becomes the phrase for 3, nothing for the zero, and then "reacts dangerously with
    // water".
    if (meaning.water)
        parts.append(inLanguage(withWater, language));
    // A semicolon parts the phrases because some of them have commas in other languages or an "or"
    // of their own. There is at least one phrase, since the first figure is 2 to 9.
    meaning.text = parts.join(QStringLiteral("; "));
    return meaning;
}

// Makes one text for display out of the status and the meaning: nothing for a blank field, the
// refusal, the list's wording, or a marker followed by the composed meaning. Only the last case
// sets composedFrom.
HinDescription describeHin(const QString& hin, HinLanguage language)
{
    HinDescription description;
    // Asked first because hinMeaning reports blank and refused input in the same way. Without
    // this, a field not yet filled in would be called an invalid number.
    if (hinStatus(hin) == HinStatus::Empty)
        return description;
    const HinMeaning meaning = hinMeaning(hin, language);
    if (!meaning.valid) {
        description.text = notValidHinText(language);
    } else if (meaning.listed) {
        // The list's wording stands without a marker, so a reader can tell it from a composed
        // text, which is announced as such.
        description.text = meaning.text;
    } else {
        // The marker ends in a colon and has no blank after it, so one is added here. Code that
        // puts the marker and the meaning together by itself has to do the same.
        description.text = composedMarkerText(language) + u' ';
        // Must be taken after the blank and before the meaning is appended: it is the index at
        // which the composed part begins, so that a display can set that part apart. The English
        // marker has 47 characters and the blank makes 48, so the meaning starts at index 48. The
        // marker's length differs by language, so the index belongs to this text alone.
        description.composedFrom = description.text.size();
        description.text += meaning.text;
    }
    return description;
}

// The marker by itself, for callers that lay out marker and meaning separately. The table row is
// local to this source file, so this function is the way to it from outside.
QString composedMarkerText(HinLanguage language)
{
    return inLanguage(composedMarker, language);
}

// The same sentence that describeHin gives for a refused number, for callers that work with the
// status or with hinMeaning and still want the same words.
QString notValidHinText(HinLanguage language)
{
    return inLanguage(notValid, language);
}

// An instruction and not a part of the meaning: hinMeaning adds only the description of the
// reaction, while "do not use water" stands here alone. The function takes no number and gives its
// text unconditionally, so the caller first has to ask reactsDangerouslyWithWater or look at the
// water flag.
QString waterWarning(HinLanguage language)
{
    return inLanguage(warning, language);
}

} // namespace card
