// The general setup window: the unit on the door connection (door intercom, bell or alarm) with
// the extensions each of its four keys rings, and music on hold (none, internal, or external
// from one extension). The door-unit type, the music-on-hold type and its sources hold for day
// and night alike; the key targets belong to the selected configuration.
#include "conf.h"

#include <cstdio>

namespace {
constexpr uchar KEYS = 4;
constexpr uchar EXTENSIONS = 8;

// Door-unit and music-on-hold types of the configuration image.
constexpr uchar TFE_BELL = 0;
constexpr uchar TFE_INTERCOM = 1;
constexpr uchar TFE_ALARM = 2;
constexpr uchar MOH_NONE = 0;
constexpr uchar MOH_INTERNAL = 1;
constexpr uchar MOH_EXTERNAL = 2;
} // namespace

ORVEX_GENERAL::ORVEX_GENERAL() : UIW_WINDOW("GENERAL_SETUP") {
    eventManager->WaitCursor();

    UI_WINDOW_OBJECT* auxilary = Get("GENERAL_NOTEBOOK")->Get("PAGE_AUXILARY");
    tfe = auxilary->Get("TYPE")->Get<UIW_BUTTON>("TFE");
    bell = auxilary->Get("TYPE")->Get<UIW_BUTTON>("BELL");
    alarm = auxilary->Get("TYPE")->Get<UIW_BUTTON>("ALARM");
    UIW_GROUP** groups[KEYS] = {&key1grp, &key2grp, &key3grp, &key4grp};
    for (uchar k = 0; k < KEYS; ++k) {
        char group[8];
        std::snprintf(group, sizeof group, "KEY%d", k + 1);
        *groups[k] = auxilary->Get("KEYS")->Get<UIW_GROUP>(group);
        for (uchar e = 0; e < EXTENSIONS; ++e) {
            char box[8];
            std::snprintf(box, sizeof box, "EXT%d", 21 + e);
            key[k][e] = auxilary->Get("KEYS")->Get(group)->Get<UIW_BUTTON>(box);
        }
    }

    UI_WINDOW_OBJECT* hold = Get("GENERAL_NOTEBOOK")->Get("PAGE_HOLD");
    internal = hold->Get("MOH")->Get<UIW_BUTTON>("INTERN");
    external = hold->Get("MOH")->Get<UIW_BUTTON>("EXTERN");
    none = hold->Get("MOH")->Get<UIW_BUTTON>("NONE");
    mohgrp = hold->Get<UIW_GROUP>("EXT");
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        char box[8];
        std::snprintf(box, sizeof box, "EXT%d", 21 + e);
        moh[e] = hold->Get("EXT")->Get<UIW_BUTTON>(box);
    }

    SussButtons();
    windowManager->Center(this);
    upDate = 0;
}

ORVEX_GENERAL::~ORVEX_GENERAL() {
    windowManager->Event(UI_EVENT(upDate == 1 ? CMD_UPDATE : CMD_CANCEL));
}

EVENT_TYPE ORVEX_GENERAL::Event(const UI_EVENT& event) {
    switch (event.type) {
    case CMD_HELP:
        ShowHelp();
        return event.type;
    case CMD_OK:
        return ActionOK(event);
    case CMD_TFE:
        return ActionTfe(event);
    case CMD_BELL:
        return ActionBell(event);
    case CMD_ALARM:
        return ActionAlarm(event);
    case CMD_MOH_INTERN:
        return ActionIntern(event);
    case CMD_MOH_EXTERN:
        return ActionExtern(event);
    case CMD_MOH_NONE:
        return ActionNone(event);
    default:
        return UIW_WINDOW::Event(event);
    }
}

EVENT_TYPE ORVEX_GENERAL::ActionOK(const UI_EVENT& event) {
    UpdateData();
    upDate = 1;
    eventManager->Put(UI_EVENT(S_CLOSE));
    return event.type;
}

// A type is written as soon as it is chosen, with the boxes as they stand; then the controls
// follow the new type.
EVENT_TYPE ORVEX_GENERAL::ActionTfe(const UI_EVENT& event) {
    confData->SetTfeType(TFE_INTERCOM);
    UpdateData();
    SussButtons();
    return event.type;
}

EVENT_TYPE ORVEX_GENERAL::ActionBell(const UI_EVENT& event) {
    confData->SetTfeType(TFE_BELL);
    UpdateData();
    SussButtons();
    return event.type;
}

EVENT_TYPE ORVEX_GENERAL::ActionAlarm(const UI_EVENT& event) {
    confData->SetTfeType(TFE_ALARM);
    UpdateData();
    SussButtons();
    return event.type;
}

EVENT_TYPE ORVEX_GENERAL::ActionIntern(const UI_EVENT& event) {
    confData->SetMohType(MOH_INTERNAL);
    UpdateData();
    SussButtons();
    return event.type;
}

// External music always proposes extension 28 as the source.
EVENT_TYPE ORVEX_GENERAL::ActionExtern(const UI_EVENT& event) {
    confData->SetMohType(MOH_EXTERNAL);
    for (uchar e = 0; e < EXTENSIONS; ++e)
        moh[e]->SetSelected(false);
    moh[EXTENSIONS - 1]->SetSelected(true);
    for (uchar e = 0; e < EXTENSIONS; ++e)
        moh[e]->ChangedStatus();
    UpdateData();
    SussButtons();
    return event.type;
}

EVENT_TYPE ORVEX_GENERAL::ActionNone(const UI_EVENT& event) {
    confData->SetMohType(MOH_NONE);
    UpdateData();
    SussButtons();
    return event.type;
}

void ORVEX_GENERAL::SussButtons() {
    // Only the chosen radio button is marked; the others keep their state.
    const uchar tfeType = confData->GetTfeType();
    if (tfeType == TFE_INTERCOM)
        tfe->SetSelected(true);
    else if (tfeType == TFE_BELL)
        bell->SetSelected(true);
    else
        alarm->SetSelected(true);

    for (uchar k = 0; k < KEYS; ++k)
        for (uchar e = 0; e < EXTENSIONS; ++e)
            key[k][e]->SetSelected(confData->GetKey(k, e) == 1);

    UIW_GROUP* upperKeys[] = {key2grp, key3grp, key4grp};
    if (tfeType == TFE_INTERCOM) {
        for (uchar k = 0; k < KEYS; ++k)
            for (uchar e = 0; e < EXTENSIONS; ++e)
                key[k][e]->SetSelectable(true);
        key1grp->SetSingleChoice(false);
        for (UIW_GROUP* group : upperKeys)
            group->SetSelectable(true);
    } else {
        // A bell or an alarm has one key, which rings one extension; the other keys keep their
        // targets, greyed.
        for (uchar k = 1; k < KEYS; ++k)
            for (uchar e = 0; e < EXTENSIONS; ++e)
                key[k][e]->SetSelectable(false);
        for (UIW_GROUP* group : upperKeys)
            group->SetSelectable(false);
        int ticked = 0;
        for (uchar e = 0; e < EXTENSIONS; ++e)
            ticked += key[0][e]->IsSelected() ? 1 : 0;
        if (ticked > 1) {
            for (uchar e = 0; e < EXTENSIONS; ++e)
                key[0][e]->SetSelected(false);
            key[0][0]->SetSelected(true);
            for (uchar e = 0; e < EXTENSIONS; ++e)
                key[0][e]->ChangedStatus();
        }
        key1grp->SetSingleChoice(true);
    }
    for (UIW_GROUP* group : upperKeys)
        group->ChangedFlags();

    const uchar mohType = confData->GetMohType();
    if (mohType == MOH_INTERNAL)
        internal->SetSelected(true);
    else if (mohType == MOH_EXTERNAL)
        external->SetSelected(true);
    else
        none->SetSelected(true);

    for (uchar e = 0; e < EXTENSIONS; ++e) {
        moh[e]->SetSelected(confData->GetMoh(e) == 1);
        moh[e]->ChangedStatus();
    }
    const bool sources = mohType == MOH_EXTERNAL;
    for (uchar e = 0; e < EXTENSIONS; ++e)
        moh[e]->SetSelectable(sources);
    mohgrp->SetSelectable(sources);
    mohgrp->ChangedFlags();
}

void ORVEX_GENERAL::UpdateData() {
    // Greyed boxes are written too, so keys 2 to 4 keep their targets under a bell or alarm.
    for (uchar k = 0; k < KEYS; ++k)
        for (uchar e = 0; e < EXTENSIONS; ++e) {
            if (key[k][e]->IsSelected())
                confData->SetKey(k, e);
            else
                confData->ClearKey(k, e);
        }
    // Sources count only with external music; otherwise every source flag is cleared.
    for (uchar e = 0; e < EXTENSIONS; ++e) {
        if (moh[e]->IsSelected() && confData->GetMohType() == MOH_EXTERNAL)
            confData->SetMoh(e);
        else
            confData->ClearMoh(e);
    }
}
