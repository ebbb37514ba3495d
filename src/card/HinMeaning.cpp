#include "card/HinMeaning.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

namespace card {

namespace {

struct Listed {
    const char* number;
    const char16_t* en;
    const char16_t* de;
    const char16_t* fr;
};

// The numbers of the public ADR list with their meanings, ordered by number as text for lookup.
// Flash-point ranges are kept as the list gives them: crews rely on them.
const Listed listed[] = {
    {"20", u"asphyxiant gas or gas with no subsidiary hazard", u"erstickendes Gas oder Gas ohne Zusatzgefahr",
     u"gaz asphyxiant ou qui ne présente pas de danger subsidiaire"},
    {"22", u"refrigerated liquefied gas, asphyxiant", u"tiefgekühlt verflüssigtes Gas, erstickend",
     u"gaz liquéfié réfrigéré, asphyxiant"},
    {"223", u"refrigerated liquefied gas, flammable", u"tiefgekühlt verflüssigtes Gas, entzündbar",
     u"gaz liquéfié réfrigéré, inflammable"},
    {"225", u"refrigerated liquefied gas, oxidizing (fire-intensifying)",
     u"tiefgekühlt verflüssigtes Gas, oxidierend (brandfördernd)", u"gaz liquéfié réfrigéré, comburant"},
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
     u"flammable liquid (flash-point between 23 °C and 60 °C, inclusive), or flammable liquid or solid in the "
     u"molten state with a flash-point above 60 °C, heated to or above its flash-point, or self-heating liquid",
     u"entzündbarer flüssiger Stoff (Flammpunkt von 23 °C bis einschließlich 60 °C) oder entzündbarer flüssiger "
     u"Stoff oder fester Stoff in geschmolzenem Zustand mit einem Flammpunkt über 60 °C, auf oder über seinen "
     u"Flammpunkt erwärmt, oder selbsterhitzungsfähiger flüssiger Stoff",
     u"matière liquide inflammable (point d'éclair de 23 °C à 60 °C, valeurs limites comprises) ou matière liquide "
     u"ou solide à l'état fondu ayant un point d'éclair supérieur à 60 °C, chauffée à une température égale ou "
     u"supérieure à son point d'éclair, ou matière liquide auto-échauffante"},
    {"323", u"flammable liquid which reacts with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable réagissant avec l'eau en dégageant des gaz inflammables"},
    {"33", u"highly flammable liquid (flash-point below 23 °C)",
     u"leicht entzündbarer flüssiger Stoff (Flammpunkt unter 23 °C)",
     u"matière liquide très inflammable (point d'éclair inférieur à 23 °C)"},
    {"333", u"pyrophoric liquid", u"pyrophorer flüssiger Stoff", u"matière liquide pyrophorique"},
    {"336", u"highly flammable liquid, toxic", u"leicht entzündbarer flüssiger Stoff, giftig",
     u"matière liquide très inflammable et toxique"},
    {"338", u"highly flammable liquid, corrosive", u"leicht entzündbarer flüssiger Stoff, ätzend",
     u"matière liquide très inflammable et corrosive"},
    {"339", u"highly flammable liquid which can spontaneously lead to violent reaction",
     u"leicht entzündbarer flüssiger Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière liquide très inflammable pouvant produire spontanément une réaction violente"},
    {"36",
     u"flammable liquid (flash-point between 23 °C and 60 °C, inclusive), slightly toxic, or self-heating "
     u"liquid, toxic",
     u"entzündbarer flüssiger Stoff (Flammpunkt von 23 °C bis einschließlich 60 °C), schwach giftig, oder "
     u"selbsterhitzungsfähiger flüssiger Stoff, giftig",
     u"matière liquide inflammable (point d'éclair de 23 °C à 60 °C, valeurs limites comprises), présentant un "
     u"degré mineur de toxicité, ou matière liquide auto-échauffante et toxique"},
    {"362", u"flammable liquid, toxic, which reacts with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, giftig, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable, toxique, réagissant avec l'eau en dégageant des gaz inflammables"},
    {"368", u"flammable liquid, toxic, corrosive", u"entzündbarer flüssiger Stoff, giftig, ätzend",
     u"matière liquide inflammable, toxique et corrosive"},
    {"38",
     u"flammable liquid (flash-point between 23 °C and 60 °C, inclusive), slightly corrosive, or self-heating "
     u"liquid, corrosive",
     u"entzündbarer flüssiger Stoff (Flammpunkt von 23 °C bis einschließlich 60 °C), schwach ätzend, oder "
     u"selbsterhitzungsfähiger flüssiger Stoff, ätzend",
     u"matière liquide inflammable (point d'éclair de 23 °C à 60 °C, valeurs limites comprises), présentant un "
     u"degré mineur de corrosivité, ou matière liquide auto-échauffante et corrosive"},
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
    {"423", u"solid which reacts with water, emitting flammable gases",
     u"fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière solide réagissant avec l'eau en dégageant des gaz inflammables"},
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
    {"462", u"solid, toxic, which reacts with water, emitting flammable gases",
     u"giftiger fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière solide toxique réagissant avec l'eau en dégageant des gaz inflammables"},
    {"48", u"flammable or self-heating solid, corrosive",
     u"entzündbarer oder selbsterhitzungsfähiger fester Stoff, ätzend",
     u"matière solide inflammable ou auto-échauffante, corrosive"},
    {"482", u"solid, corrosive, which reacts with water, emitting flammable gases",
     u"ätzender fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière solide corrosive réagissant avec l'eau en dégageant des gaz inflammables"},
    {"50", u"oxidizing (fire-intensifying) substance", u"oxidierender (brandfördernder) Stoff", u"matière comburante"},
    {"539", u"flammable organic peroxide", u"entzündbares organisches Peroxid", u"peroxyde organique inflammable"},
    {"55", u"strongly oxidizing (fire-intensifying) substance", u"stark oxidierender (brandfördernder) Stoff",
     u"matière très comburante"},
    {"556", u"strongly oxidizing (fire-intensifying) substance, toxic",
     u"stark oxidierender (brandfördernder) Stoff, giftig", u"matière très comburante et toxique"},
    {"558", u"strongly oxidizing (fire-intensifying) substance, corrosive",
     u"stark oxidierender (brandfördernder) Stoff, ätzend", u"matière très comburante et corrosive"},
    {"559", u"strongly oxidizing (fire-intensifying) substance, which can spontaneously lead to violent reaction",
     u"stark oxidierender (brandfördernder) Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière très comburante pouvant produire spontanément une réaction violente"},
    {"56", u"oxidizing (fire-intensifying) substance, toxic", u"oxidierender (brandfördernder) Stoff, giftig",
     u"matière comburante et toxique"},
    {"568", u"oxidizing (fire-intensifying) substance, toxic, corrosive",
     u"oxidierender (brandfördernder) Stoff, giftig, ätzend", u"matière comburante, toxique et corrosive"},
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
    {"63", u"toxic substance, flammable (flash-point between 23 °C and 60 °C, inclusive)",
     u"giftiger Stoff, entzündbar (Flammpunkt von 23 °C bis einschließlich 60 °C)",
     u"matière toxique et inflammable (point d'éclair de 23 °C à 60 °C, valeurs limites comprises)"},
    {"638", u"toxic substance, flammable (flash-point between 23 °C and 60 °C, inclusive), corrosive",
     u"giftiger Stoff, entzündbar (Flammpunkt von 23 °C bis einschließlich 60 °C), ätzend",
     u"matière toxique et inflammable (point d'éclair de 23 °C à 60 °C, valeurs limites comprises), corrosive"},
    {"639", u"toxic substance, flammable (flash-point not above 60 °C), which can spontaneously lead to violent "
            u"reaction",
     u"giftiger Stoff, entzündbar (Flammpunkt höchstens 60 °C), der spontan zu einer heftigen Reaktion führen kann",
     u"matière toxique et inflammable (point d'éclair égal ou inférieur à 60 °C) pouvant produire spontanément une "
     u"réaction violente"},
    {"64", u"toxic solid, flammable or self-heating", u"giftiger fester Stoff, entzündbar oder selbsterhitzungsfähig",
     u"matière solide toxique, inflammable ou auto-échauffante"},
    {"642", u"toxic solid, which reacts with water, emitting flammable gases",
     u"giftiger fester Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière solide toxique réagissant avec l'eau en dégageant des gaz inflammables"},
    {"65", u"toxic substance, oxidizing (fire-intensifying)", u"giftiger Stoff, oxidierend (brandfördernd)",
     u"matière toxique et comburante"},
    {"66", u"highly toxic substance", u"sehr giftiger Stoff", u"matière très toxique"},
    {"663", u"highly toxic substance, flammable (flash-point not above 60 °C)",
     u"sehr giftiger Stoff, entzündbar (Flammpunkt höchstens 60 °C)",
     u"matière très toxique et inflammable (point d'éclair ne dépassant pas 60 °C)"},
    {"664", u"highly toxic solid, flammable or self-heating",
     u"sehr giftiger fester Stoff, entzündbar oder selbsterhitzungsfähig",
     u"matière solide très toxique, inflammable ou auto-échauffante"},
    {"665", u"highly toxic substance, oxidizing (fire-intensifying)", u"sehr giftiger Stoff, oxidierend (brandfördernd)",
     u"matière très toxique et comburante"},
    {"668", u"highly toxic substance, corrosive", u"sehr giftiger Stoff, ätzend", u"matière très toxique et corrosive"},
    {"669", u"highly toxic substance which can spontaneously lead to violent reaction",
     u"sehr giftiger Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière très toxique pouvant produire spontanément une réaction violente"},
    {"68", u"toxic substance, corrosive", u"giftiger Stoff, ätzend", u"matière toxique et corrosive"},
    {"69", u"toxic or slightly toxic substance, which can spontaneously lead to violent reaction",
     u"giftiger oder schwach giftiger Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière toxique ou présentant un degré mineur de toxicité, pouvant produire spontanément une réaction "
     u"violente"},
    {"70", u"radioactive material", u"radioaktiver Stoff", u"matière radioactive"},
    {"768", u"radioactive material, toxic, corrosive", u"radioaktiver Stoff, giftig, ätzend",
     u"matière radioactive, toxique et corrosive"},
    {"78", u"radioactive material, corrosive", u"radioaktiver Stoff, ätzend", u"matière radioactive, corrosive"},
    {"80", u"corrosive or slightly corrosive substance", u"ätzender oder schwach ätzender Stoff",
     u"matière corrosive ou présentant un degré mineur de corrosivité"},
    {"823", u"corrosive liquid, which reacts with water, emitting flammable gases",
     u"ätzender flüssiger Stoff, der mit Wasser reagiert und entzündbare Gase bildet",
     u"matière liquide corrosive réagissant avec l'eau en dégageant des gaz inflammables"},
    {"83", u"corrosive or slightly corrosive substance, flammable (flash-point between 23 °C and 60 °C, inclusive)",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23 °C bis einschließlich 60 °C)",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23 °C à "
     u"60 °C, valeurs limites comprises)"},
    {"839",
     u"corrosive or slightly corrosive substance, flammable (flash-point between 23 °C and 60 °C, inclusive), "
     u"which can spontaneously lead to violent reaction",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23 °C bis einschließlich 60 °C), der "
     u"spontan zu einer heftigen Reaktion führen kann",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23 °C à "
     u"60 °C, valeurs limites comprises), pouvant produire spontanément une réaction violente"},
    {"84", u"corrosive solid, flammable or self-heating", u"ätzender fester Stoff, entzündbar oder selbsterhitzungsfähig",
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
    {"883", u"highly corrosive substance, flammable (flash-point between 23 °C and 60 °C, inclusive)",
     u"stark ätzender Stoff, entzündbar (Flammpunkt von 23 °C bis einschließlich 60 °C)",
     u"matière très corrosive et inflammable (point d'éclair de 23 °C à 60 °C, valeurs limites comprises)"},
    {"884", u"highly corrosive solid, flammable or self-heating",
     u"stark ätzender fester Stoff, entzündbar oder selbsterhitzungsfähig",
     u"matière solide très corrosive, inflammable ou auto-échauffante"},
    {"885", u"highly corrosive substance, oxidizing (fire-intensifying)",
     u"stark ätzender Stoff, oxidierend (brandfördernd)", u"matière très corrosive et comburante"},
    {"886", u"highly corrosive substance, toxic", u"stark ätzender Stoff, giftig", u"matière très corrosive et toxique"},
    {"89", u"corrosive or slightly corrosive substance, which can spontaneously lead to violent reaction",
     u"ätzender oder schwach ätzender Stoff, der spontan zu einer heftigen Reaktion führen kann",
     u"matière corrosive ou présentant un degré mineur de corrosivité, pouvant produire spontanément une réaction "
     u"violente"},
    {"90", u"environmentally hazardous substance; miscellaneous dangerous substances",
     u"umweltgefährdender Stoff; verschiedene gefährliche Stoffe",
     u"matière dangereuse du point de vue de l'environnement ; matières dangereuses diverses"},
    {"99", u"miscellaneous dangerous substance carried at an elevated temperature",
     u"verschiedene gefährliche Stoffe in erwärmtem Zustand", u"matières dangereuses diverses transportées à chaud"},
    {"X323", u"flammable liquid which reacts dangerously with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable qui réagit dangereusement avec l'eau en dégageant des gaz inflammables"},
    {"X333", u"pyrophoric liquid which reacts dangerously with water",
     u"pyrophorer flüssiger Stoff, der mit Wasser gefährlich reagiert",
     u"matière liquide pyrophorique qui réagit dangereusement avec l'eau"},
    {"X338", u"highly flammable liquid, corrosive, which reacts dangerously with water",
     u"leicht entzündbarer flüssiger Stoff, ätzend, der mit Wasser gefährlich reagiert",
     u"matière liquide très inflammable et corrosive, qui réagit dangereusement avec l'eau"},
    {"X362", u"flammable liquid, toxic, which reacts dangerously with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, giftig, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable, toxique, qui réagit dangereusement avec l'eau en dégageant des gaz inflammables"},
    {"X382", u"flammable liquid, corrosive, which reacts dangerously with water, emitting flammable gases",
     u"entzündbarer flüssiger Stoff, ätzend, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière liquide inflammable, corrosive, qui réagit dangereusement avec l'eau en dégageant des gaz "
     u"inflammables"},
    {"X423", u"solid which reacts dangerously with water, emitting flammable gases",
     u"fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière solide qui réagit dangereusement avec l'eau en dégageant des gaz inflammables"},
    {"X432", u"spontaneously flammable (pyrophoric) solid which reacts dangerously with water, emitting flammable gases",
     u"selbstentzündlicher (pyrophorer) fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet",
     u"matière solide spontanément inflammable (pyrophorique) qui réagit dangereusement avec l'eau en dégageant des "
     u"gaz inflammables"},
    {"X462", u"solid which reacts dangerously with water, emitting toxic gases",
     u"fester Stoff, der mit Wasser gefährlich reagiert und giftige Gase bildet",
     u"matière solide qui réagit dangereusement avec l'eau en dégageant des gaz toxiques"},
    {"X482", u"solid which reacts dangerously with water, emitting corrosive gases",
     u"fester Stoff, der mit Wasser gefährlich reagiert und ätzende Gase bildet",
     u"matière solide qui réagit dangereusement avec l'eau en dégageant des gaz corrosifs"},
    {"X80", u"corrosive or slightly corrosive substance, which reacts dangerously with water",
     u"ätzender oder schwach ätzender Stoff, der mit Wasser gefährlich reagiert",
     u"matière corrosive ou présentant un degré mineur de corrosivité, qui réagit dangereusement avec l'eau"},
    {"X83",
     u"corrosive or slightly corrosive substance, flammable (flash-point between 23 °C and 60 °C, inclusive), "
     u"which reacts dangerously with water",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23 °C bis einschließlich 60 °C), der mit "
     u"Wasser gefährlich reagiert",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23 °C à "
     u"60 °C, valeurs limites comprises), qui réagit dangereusement avec l'eau"},
    {"X839",
     u"corrosive or slightly corrosive substance, flammable (flash-point between 23 °C and 60 °C, inclusive), "
     u"which can spontaneously lead to violent reaction and which reacts dangerously with water",
     u"ätzender oder schwach ätzender Stoff, entzündbar (Flammpunkt von 23 °C bis einschließlich 60 °C), der "
     u"spontan zu einer heftigen Reaktion führen kann und mit Wasser gefährlich reagiert",
     u"matière corrosive ou présentant un degré mineur de corrosivité, inflammable (point d'éclair de 23 °C à "
     u"60 °C, valeurs limites comprises), pouvant produire spontanément une réaction violente et qui réagit "
     u"dangereusement avec l'eau"},
    {"X88", u"highly corrosive substance, which reacts dangerously with water",
     u"stark ätzender Stoff, der mit Wasser gefährlich reagiert",
     u"matière très corrosive, qui réagit dangereusement avec l'eau"},
    {"X886", u"highly corrosive substance, toxic, which reacts dangerously with water",
     u"stark ätzender Stoff, giftig, der mit Wasser gefährlich reagiert",
     u"matière très corrosive et toxique, qui réagit dangereusement avec l'eau"},
};

// What each digit adds when a number is composed; digit 0 and 1 add nothing.
struct DigitWords {
    const char16_t* en;
    const char16_t* de;
    const char16_t* fr;
};
const DigitWords digitWords[10] = {
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {u"gas", u"Gas", u"gaz"},
    {u"flammable liquid or gas", u"entzündbarer flüssiger Stoff oder Gas", u"liquide ou gaz inflammable"},
    {u"flammable solid", u"entzündbarer fester Stoff", u"solide inflammable"},
    {u"oxidizing (fire-intensifying)", u"oxidierend (brandfördernd)", u"comburant"},
    {u"toxic", u"giftig", u"toxique"},
    {u"radioactive", u"radioaktiv", u"radioactif"},
    {u"corrosive", u"ätzend", u"corrosif"},
    {u"risk of spontaneous violent reaction", u"Gefahr einer spontanen heftigen Reaktion",
     u"risque de réaction violente spontanée"},
};
const DigitWords intensified{u"intensified", u"verstärkt", u"intensifié"};
const DigitWords withWater{u"reacts dangerously with water", u"reagiert gefährlich mit Wasser",
                           u"réagit dangereusement avec l'eau"};
const DigitWords noMeaning{u"no meaning assigned", u"keine Bedeutung zugeordnet", u"aucune signification attribuée"};
const DigitWords warning{u"Reacts dangerously with water \u2014 do not use water",
                         u"Reagiert gefährlich mit Wasser \u2014 kein Wasser verwenden",
                         u"Réagit dangereusement avec l'eau \u2014 ne pas utiliser d'eau"};

QString pick(const DigitWords& words, HinLanguage language)
{
    return inLanguage(words.en, words.de, words.fr, language);
}

const Listed* findListed(const QString& number)
{
    const QByteArray key = number.toLatin1();
    const auto end = std::end(listed);
    const auto it = std::lower_bound(std::begin(listed), end, key,
                                     [](const Listed& l, const QByteArray& k) { return qstrcmp(l.number, k) < 0; });
    return it != end && key == it->number ? it : nullptr;
}

// Lower-case folding and a few letters without their accents, for comparing language names.
QString foldName(const QString& name)
{
    QString out = name.trimmed().toLower();
    out.replace(u'ç', u'c');
    out.replace(u'é', u'e');
    out.replace(u'ä', u'a');
    out.replace(u'ö', u'o');
    return out;
}

} // namespace

QString inLanguage(const char16_t* en, const char16_t* de, const char16_t* fr, HinLanguage language)
{
    switch (language) {
    case HinLanguage::German:
        return QString::fromUtf16(de);
    case HinLanguage::French:
        return QString::fromUtf16(fr);
    case HinLanguage::English:
        break;
    }
    return QString::fromUtf16(en);
}

std::optional<HinLanguage> hinLanguageFromCode(const QString& code)
{
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("en"))
        return HinLanguage::English;
    if (c == QLatin1String("de"))
        return HinLanguage::German;
    if (c == QLatin1String("fr"))
        return HinLanguage::French;
    return std::nullopt;
}

QString hinLanguageCode(HinLanguage language)
{
    switch (language) {
    case HinLanguage::German:
        return QStringLiteral("de");
    case HinLanguage::French:
        return QStringLiteral("fr");
    case HinLanguage::English:
        break;
    }
    return QStringLiteral("en");
}

HinLanguage hinLanguageForName(const QString& languageName, const QLocale& fallback)
{
    // Names a database may give its languages: in the language itself, in English, as a code.
    struct Name {
        const char* folded;
        HinLanguage language;
    };
    static const Name names[] = {
        {"english", HinLanguage::English},  {"englisch", HinLanguage::English}, {"anglais", HinLanguage::English},
        {"en", HinLanguage::English},       {"deutsch", HinLanguage::German},   {"german", HinLanguage::German},
        {"allemand", HinLanguage::German},  {"de", HinLanguage::German},        {"francais", HinLanguage::French},
        {"french", HinLanguage::French},    {"franzosisch", HinLanguage::French}, {"fr", HinLanguage::French},
    };
    const QString folded = foldName(languageName);
    for (const Name& n : names) {
        const QLatin1String candidate(n.folded);
        // "English (UK)" and "Deutsch - Schweiz" count as their language.
        if (folded == candidate
            || (folded.startsWith(candidate) && candidate.size() > 2 && !folded.at(candidate.size()).isLetter()))
            return n.language;
    }
    switch (fallback.language()) {
    case QLocale::German:
        return HinLanguage::German;
    case QLocale::French:
        return HinLanguage::French;
    default:
        break;
    }
    return HinLanguage::English;
}

QString normalisedHin(const QString& text)
{
    QString hin = text.trimmed();
    if (hin.size() < 2 || hin.size() > 4)
        return {};
    if (hin.at(0) == u'x')
        hin[0] = u'X';
    const qsizetype firstDigit = hin.at(0) == u'X' ? 1 : 0;
    for (qsizetype i = firstDigit; i < hin.size(); ++i) {
        if (hin.at(i) < u'0' || hin.at(i) > u'9')
            return {};
    }
    return hin;
}

bool isValidHin(const QString& text)
{
    return !normalisedHin(text).isEmpty();
}

bool reactsDangerouslyWithWater(const QString& hin)
{
    return normalisedHin(hin).startsWith(u'X');
}

HinMeaning hinMeaning(const QString& hin, HinLanguage language)
{
    HinMeaning meaning;
    const QString number = normalisedHin(hin);
    if (number.isEmpty())
        return meaning;
    meaning.valid = true;
    meaning.water = number.startsWith(u'X');
    if (const Listed* l = findListed(number)) {
        meaning.listed = true;
        meaning.text = inLanguage(l->en, l->de, l->fr, language);
        return meaning;
    }
    // Composed: the first digit is the main hazard, each further digit adds its own; a digit repeated
    // intensifies the one before, 0 adds nothing.
    QStringList parts;
    const QStringView digits = QStringView(number).mid(meaning.water ? 1 : 0);
    QChar previous;
    for (const QChar d : digits) {
        const int value = d.unicode() - u'0';
        if (d == previous && digitWords[value].en)
            parts.append(pick(intensified, language));
        else if (digitWords[value].en)
            parts.append(inLanguage(digitWords[value].en, digitWords[value].de, digitWords[value].fr, language));
        previous = d;
    }
    if (parts.isEmpty())
        parts.append(pick(noMeaning, language));
    if (meaning.water)
        parts.append(pick(withWater, language));
    meaning.text = parts.join(QStringLiteral(", "));
    return meaning;
}

QString waterWarning(HinLanguage language)
{
    return pick(warning, language);
}

} // namespace card
