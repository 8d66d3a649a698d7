/*
 * Declares the shared constants that identify the product's built-in categories, so that code
 * compares or looks up a category by identity rather than by text. The struct has no behaviour of
 * its own: each member is only declared here and needs one definition elsewhere. The host's
 * category library pairs a member's address with its spelling, then derives the category's code,
 * table name, display name and discipline from that spelling. Renaming a member therefore changes
 * more than the C++ symbol, since the component folder name and possibly the property set follow
 * from it.
 */
#pragma once

#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <vector>

namespace tolv {

// Built-in category identities; the GUIDs are fixed in one table of the host.
struct RASK_EXPORT TolvCategoryUniIdentities
{
    // Capitalising leaves a digit as it is and lowers the rest of the word, so this gives code
    // "3D_COORDINATE" but table name "3dCoordinate". No discipline lists "3D" as a first word, so
    // the category falls to General.
    static const rask::UniIdentity BICU_3D_COORDINATE;
    // CABLETRAY is one word here, giving "CabletrayCurve". The first word is matched whole, so
    // Electrical has to list CABLETRAY as well as CABLE.
    static const rask::UniIdentity BICU_CABLETRAY_CURVE;
    static const rask::UniIdentity BICU_CABLETRAY_FITTING;
    // Here CABLE and TRAY are separate words: the table name is "CableTraySystem", and the entry
    // CABLE is what places it in Electrical.
    static const rask::UniIdentity BICU_CABLE_TRAY_SYSTEM;
    static const rask::UniIdentity BICU_CATEGORY_ELEMENT;
    // Goes to HVAC, which lists COILPIPE. The PIPE entry of Plumbing does not match, because a
    // word that merely contains it is not equal to it.
    static const rask::UniIdentity BICU_COILPIPE_CURVE;
    static const rask::UniIdentity BICU_COMMON_CURVE_TEXT_NOTES;
    static const rask::UniIdentity BICU_CONDUIT_CURVE;
    static const rask::UniIdentity BICU_CONDUIT_FITTING;
    static const rask::UniIdentity BICU_DETAIL_GROUP;
    // Names starting with ELECTRICAL get RatedPower and a Voltage choice of 220 or 380, on top of
    // the properties common to all disciplines.
    static const rask::UniIdentity BICU_ELECTRICAL_AIR_TERMINATION_SYSTEM;
    static const rask::UniIdentity BICU_ELECTRICAL_ALARM_BUTTON;
    static const rask::UniIdentity BICU_ELECTRICAL_AMMETER;
    static const rask::UniIdentity BICU_ELECTRICAL_AUDION_VISUAL_FIRE_ALARM;
    static const rask::UniIdentity BICU_ELECTRICAL_BUILDING_AUTOMATION_CONTROL_SYSTEM;
    static const rask::UniIdentity BICU_ELECTRICAL_BUSWAY;
    static const rask::UniIdentity BICU_ELECTRICAL_BUSWAY_FITTINGS;
    static const rask::UniIdentity BICU_ELECTRICAL_CABLE_TELEVISION_SYSTEM;
    static const rask::UniIdentity BICU_ELECTRICAL_CIRCUITBREAKER;
    // Words are split only at underscores, so the long last word stays whole and the display name
    // reads "Electrical Circuitbreakerwithprotection".
    static const rask::UniIdentity BICU_ELECTRICAL_CIRCUITBREAKERWITHPROTECTION;
    static const rask::UniIdentity BICU_ELECTRICAL_COMPONENT;
    static const rask::UniIdentity BICU_ELECTRICAL_CONTACTOR;
    static const rask::UniIdentity BICU_ELECTRICAL_CURRENTTRANSFORMER;
    static const rask::UniIdentity BICU_ELECTRICAL_DETECTION;
    static const rask::UniIdentity BICU_ELECTRICAL_DISTRIBUTION_BOARD;
    static const rask::UniIdentity BICU_ELECTRICAL_DUALPOWERSWITCH;
    static const rask::UniIdentity BICU_ELECTRICAL_ELECTRIC_POWER;
    static const rask::UniIdentity BICU_ELECTRICAL_EQUIPOTENTIAL_BONDING;
    static const rask::UniIdentity BICU_ELECTRICAL_FIRE_ALARM;
    static const rask::UniIdentity BICU_ELECTRICAL_FIRE_ALARM_BOARD;
    static const rask::UniIdentity BICU_ELECTRICAL_FIRE_ALARM_CONTROLLER;
    static const rask::UniIdentity BICU_ELECTRICAL_FUSE;
    static const rask::UniIdentity BICU_ELECTRICAL_INTELL_LIGHTMODULE;
    static const rask::UniIdentity BICU_ELECTRICAL_ISOLATINGSWITCH;
    static const rask::UniIdentity BICU_ELECTRICAL_LIGHTING_FIXTURE;
    static const rask::UniIdentity BICU_ELECTRICAL_LIGHTING_SYSTEM;
    static const rask::UniIdentity BICU_ELECTRICAL_LIGHTNING_PROTECTION_GROUNDING_SYSTEM;
    static const rask::UniIdentity BICU_ELECTRICAL_LOUDSPEAKER;
    static const rask::UniIdentity BICU_ELECTRICAL_MODULE_BOX;
    static const rask::UniIdentity BICU_ELECTRICAL_PARKING_MANAGEMENT_SYSTEM;
    static const rask::UniIdentity BICU_ELECTRICAL_PREMISES_DISTRIBUTION_SYSTEM;
    static const rask::UniIdentity BICU_ELECTRICAL_SECURITY_SYSTEM;
    static const rask::UniIdentity BICU_ELECTRICAL_SOCKET;
    static const rask::UniIdentity BICU_ELECTRICAL_SWITCH;
    static const rask::UniIdentity BICU_ELECTRICAL_SWITCHWITHFUSE;
    static const rask::UniIdentity BICU_ELECTRICAL_SWITCH_AND_SOCKET;
    static const rask::UniIdentity BICU_ELECTRICAL_THERMALRELAY;
    static const rask::UniIdentity BICU_ELECTRICAL_TRANSFORMER_EQUIPMENT;
    static const rask::UniIdentity BICU_ELECTRICAL_VOLTMETER;
    static const rask::UniIdentity BICU_ELECTRICAL_WEAK_CURRENT;
    static const rask::UniIdentity BICU_ELECTRICAL_WIRE;
    static const rask::UniIdentity BICU_ELEMENT_JOIN;
    // The derived table and display names of this group begin with "Hvac", while the discipline
    // they are filed under keeps the code "HVAC". A lookup must use the right one of the two
    // spellings.
    static const rask::UniIdentity BICU_HVAC_AIR_CONDITIONING_AND_VENTILATION_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_AIR_CONDITIONING_WATER_TREATMENT_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_AIR_HANDLING_UNIT;
    static const rask::UniIdentity BICU_HVAC_AIR_TERMINAL;
    static const rask::UniIdentity BICU_HVAC_ASE_OTHER_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_BOILER;
    static const rask::UniIdentity BICU_HVAC_CHILLER;
    static const rask::UniIdentity BICU_HVAC_CHSE_OTHER_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_COLD_AND_HEAT_SOURCE_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_COOLING_TOWER;
    static const rask::UniIdentity BICU_HVAC_DUCT;
    static const rask::UniIdentity BICU_HVAC_DUCT_FITTING;
    static const rask::UniIdentity BICU_HVAC_DUCT_INSULATION;
    static const rask::UniIdentity BICU_HVAC_DUCT_LINING;
    static const rask::UniIdentity BICU_HVAC_DUCT_OTHER_ACCESSORY;
    static const rask::UniIdentity BICU_HVAC_DUCT_VALVE;
    static const rask::UniIdentity BICU_HVAC_FAN;
    static const rask::UniIdentity BICU_HVAC_FAN_COIL;
    static const rask::UniIdentity BICU_HVAC_FLEX_DUCTS;
    static const rask::UniIdentity BICU_HVAC_GAS;
    static const rask::UniIdentity BICU_HVAC_GAS_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_HEATING_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_HEAT_EXCHANGE;
    static const rask::UniIdentity BICU_HVAC_HEAT_PUMP;
    static const rask::UniIdentity BICU_HVAC_INDOOR_AIR_HANDLING_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_MANIFOLD;
    static const rask::UniIdentity BICU_HVAC_MECHANICAL_SYSTEM;
    static const rask::UniIdentity BICU_HVAC_MULTI_CONNECTED_SPLIT_AIR_CONDITIONING_UNIT;
    // Only the first word decides the discipline, so PIPE in second place does not move this
    // category to Plumbing. It gets AirFlow and Insulated, not NominalDiameter.
    static const rask::UniIdentity BICU_HVAC_PIPE_OTHER_ACCESSORY;
    static const rask::UniIdentity BICU_HVAC_PIPE_VALVE;
    static const rask::UniIdentity BICU_HVAC_PLENUM;
    static const rask::UniIdentity BICU_HVAC_PRESSURE_STABILIZER_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_PRESSURIZATION_AND_WATER_STORAGE_EQUIPMENT;
    static const rask::UniIdentity BICU_HVAC_PUMP;
    static const rask::UniIdentity BICU_HVAC_RADIATOR;
    static const rask::UniIdentity BICU_HVAC_SILENCER;
    static const rask::UniIdentity BICU_HVAC_SPLIT_AIR_CONDITIONER;
    static const rask::UniIdentity BICU_HVAC_VALVE_AND_ACCESSORY;
    static const rask::UniIdentity BICU_HVAC_WATER_STORAGE_EQUIPMENT;
    // LINK is claimed by no discipline, so this lands in General and gets Remark besides the
    // common properties.
    static const rask::UniIdentity BICU_LINK_VIEW_WRAPPER;
    static const rask::UniIdentity BICU_MODEL_GROUP;
    static const rask::UniIdentity BICU_PIPE_ACCESSORY;
    // TolvDocumentUtils::GetTypesByCategory treats this identity specially: it returns the pipe
    // types in id order, where other categories yield the instance types of matching families. In
    // the library, PIPE places it in Plumbing with NominalDiameter choices from 15 to 50.
    static const rask::UniIdentity BICU_PIPE_CURVE;
    static const rask::UniIdentity BICU_PIPE_FITTING;
    static const rask::UniIdentity BICU_PIPE_FLEX_CURVR;
    static const rask::UniIdentity BICU_PIPE_INSULATION;
    static const rask::UniIdentity BICU_PIPE_SEGMENT;
    // PIPING is a listed first word of its own, since PIPE would not match it. Without that entry
    // this category would fall to General and lose the Plumbing properties.
    static const rask::UniIdentity BICU_PIPING_SYSTEM;
    static const rask::UniIdentity BICU_PLUMBING_COLLECTING_HOIST;
    static const rask::UniIdentity BICU_PLUMBING_COMBINED_WATER_SUPPLY_UNIT;
    static const rask::UniIdentity BICU_PLUMBING_EXTINGUISHER;
    static const rask::UniIdentity BICU_PLUMBING_FIRE_FIGHTING_EQUIPMENT;
    static const rask::UniIdentity BICU_PLUMBING_FIRE_HYDRANT;
    static const rask::UniIdentity BICU_PLUMBING_FIRE_MONITOR;
    static const rask::UniIdentity BICU_PLUMBING_FIRE_PUMP_ADAPTER;
    static const rask::UniIdentity BICU_PLUMBING_FLOOR_DRAIN;
    static const rask::UniIdentity BICU_PLUMBING_GAS_EXTINGUISHING;
    static const rask::UniIdentity BICU_PLUMBING_HEATING_AND_THERMAL_STORAGE_EQUIPMENT;
    static const rask::UniIdentity BICU_PLUMBING_OTHER_ACCESSORY;
    // Differs from BICU_HVAC_PIPE_VALVE in the first word alone, which is enough to keep them
    // apart: "PlumbingPipeValve" in Plumbing, "HvacPipeValve" in HVAC.
    static const rask::UniIdentity BICU_PLUMBING_PIPE_VALVE;
    // Only the "BICU_" prefix is removed and repeated words are kept, so the code is
    // "PLUMBING_PLUMBING_FIXTURE" and the table name "PlumbingPlumbingFixture".
    static const rask::UniIdentity BICU_PLUMBING_PLUMBING_FIXTURE;
    static const rask::UniIdentity BICU_PLUMBING_PRESSURE_STABILIZER;
    static const rask::UniIdentity BICU_PLUMBING_PRESSURIZATION_AND_WATER_STORAGE_EQUIPMENT;
    static const rask::UniIdentity BICU_PLUMBING_PUMP;
    static const rask::UniIdentity BICU_PLUMBING_ROOF_DRAIN;
    static const rask::UniIdentity BICU_PLUMBING_SPRINKLER;
    static const rask::UniIdentity BICU_PLUMBING_VALVE_AND_ACCESSORY;
    static const rask::UniIdentity BICU_PLUMBING_WATER_DRAINAGE_TREATMENT_EQUIPMENT;
    static const rask::UniIdentity BICU_PLUMBING_WATER_STORAGE_EQUIPMENT;
    static const rask::UniIdentity BICU_PLUMBING_WATER_SUPPLY_AND_DRAINAGE_EQUIPMENT;
    static const rask::UniIdentity BICU_PLUMBING_WATER_SUPPLY_TREATMENT_EQUIPMENT;
    static const rask::UniIdentity BICU_PLUMBING_WATER_TREATMENT_EQUIPMENT;
    static const rask::UniIdentity BICU_PROVISION_CASING_OPENING;
    static const rask::UniIdentity BICU_PROVISION_VOID_OPENING;
    // With a single word after the prefix, no separator is added: code "SPACE", table name and
    // display name both "Space", in General.
    static const rask::UniIdentity BICU_SPACE;
    static const rask::UniIdentity BICU_SPACESEPARATOR;
    static const rask::UniIdentity BICU_SYSTEM;
    static const rask::UniIdentity BICU_SYSTEMATIC_FIGURES;
    static const rask::UniIdentity BICU_UNIVERSAL_EQUIPMENT_FOUNDATION;
    static const rask::UniIdentity BICU_UNIVERSAL_SUPPORT_HANGER;
    // WIRE as the first word makes this Electrical. The later words AND, CONDUIT and SYSTEM affect
    // only the derived texts, here the table name "WireAndConduitSystem".
    static const rask::UniIdentity BICU_WIRE_AND_CONDUIT_SYSTEM;
};

} // namespace tolv
