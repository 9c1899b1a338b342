// The names of the game's notifications. Handlers compare names exactly, so every sender and
// listener takes the name from here rather than typing it.
#pragma once
#include <array>

namespace GF {

// Each constant points to a string literal, but the hub looks names up as std::string, so the text
// is what matters and not the address. Two constants with equal text would share one list of
// observers. Renaming a constant is harmless to matching, while changing its text affects whoever
// spells that text out.
struct MSG {
  // Map camera bodies: ShieldCamera bool; FocusObj and MoveCamera [GameObject*, int size];
  // ResetCamera none or int size; FollowObj GameObject*.
  static constexpr const char* ShieldCamera = "MSG_ShieldCamera";
  static constexpr const char* ChangeVolume = "MSG_ChangeVolume";
  static constexpr const char* FocusObj = "MSG_FocusObj";
  static constexpr const char* MoveCamera = "MSG_MoveCamera";
  static constexpr const char* ResetCamera = "MSG_ResetCamera";
  static constexpr const char* FollowObj = "MSG_FollowObj";
  // Distinct from RefreshData and SaveData: a listener that needs several of these has to list
  // each one.
  static constexpr const char* ChangeData = "MSG_ChangeData";
  // Matching takes the whole name, so a listener of ReCheck does not receive this one although its
  // text begins the same way.
  static constexpr const char* ReCheckMoney = "MSG_ReCheckMoney";
  static constexpr const char* AddExp = "MSG_AddExp";
  static constexpr const char* EnableExam = "MSG_EnableExam";
  static constexpr const char* UpdateTaskMsg = "MSG_UpdateTaskMsg";
  static constexpr const char* MiniGame = "MSG_MiniGame";
  // The spelling is part of the key, and the literal repeats the constant's name exactly.
  static constexpr const char* RegistrComplete = "MSG_RegistrComplete";
  static constexpr const char* ReCheck = "MSG_ReCheck";
  static constexpr const char* BuildEquipment = "MSG_BuildEquipment";
  static constexpr const char* CarBreak = "MSG_CarBreak";
  static constexpr const char* CarRepair = "MSG_CarRepair";
  // These twelve names, A11 to C14, are separate keys. The hub has no wildcard or prefix matching,
  // so a mediator interested in the four A names must return all four from
  // ListNotificationInterests.
  static constexpr const char* A11 = "MSG_A11";
  static constexpr const char* A12 = "MSG_A12";
  static constexpr const char* A13 = "MSG_A13";
  static constexpr const char* A14 = "MSG_A14";
  static constexpr const char* B11 = "MSG_B11";
  static constexpr const char* B12 = "MSG_B12";
  static constexpr const char* B13 = "MSG_B13";
  static constexpr const char* B14 = "MSG_B14";
  static constexpr const char* C11 = "MSG_C11";
  static constexpr const char* C12 = "MSG_C12";
  static constexpr const char* C13 = "MSG_C13";
  static constexpr const char* C14 = "MSG_C14";
  static constexpr const char* HasRoad = "MSG_HasRoad";
  static constexpr const char* ChangeStaff = "MSG_ChangeStaff";
  static constexpr const char* RecruitStaff = "MSG_RecruitStaff";
  static constexpr const char* FireStaff = "MSG_FireStaff";
  static constexpr const char* UpdateStaffInfo = "MSG_UpdateStaffInfo";
  static constexpr const char* OpenStaffMarket = "MSG_OpenStaffMarket";
  static constexpr const char* NpcEventFail = "MSG_NpcEventFail";
  // The service facilities' notifications from here to MedicalComplete carry the student as
  // their body, an eng::Ref<GF::Student> (read with BodyIf), so a student freed meanwhile reads
  // as none.
  static constexpr const char* DiningHallPay = "MSG_DiningHallPay";
  // Lookup is case-sensitive: this name has a small h in "hall", whereas DiningHallPay has a
  // capital one.
  static constexpr const char* DininghallComplete = "MSG_DininghallComplete";
  static constexpr const char* ToiletWashing = "MSG_ToiletWashing";
  static constexpr const char* ToiletComplete = "MSG_ToiletComplete";
  static constexpr const char* ShopOver = "MSG_ShopOver";
  static constexpr const char* ShopComplete = "MSG_ShopComplete";
  // The text has no MSG_ prefix, unlike the other constants in this struct. Sending
  // "MSG_MedicalComplete" would therefore miss the observers registered through this constant, and
  // code must not assume the prefix when it filters or builds names.
  static constexpr const char* MedicalComplete = "MedicalComplete";
  // The four subject names stand in the order One, Four, Two, Three, and All() repeats it, so a
  // position in that array must not be taken for a subject number.
  static constexpr const char* SubjectOneComplete = "MSG_SubjectOneComplete";
  static constexpr const char* SubjectFourComplete = "MSG_SubjectFourComplete";
  static constexpr const char* SubjectTwoComplete = "MSG_SubjectTwoComplete";
  static constexpr const char* SubjectThreeComplete = "MSG_SubjectThreeComplete";
  static constexpr const char* WJJComplete = "MSG_WJJComplete";
  static constexpr const char* YLJComplete = "MSG_YLJComplete";
  static constexpr const char* ZTCComplete = "MSG_ZTCComplete";
  static constexpr const char* ZZJComplete = "MSG_ZZJComplete";
  static constexpr const char* SCComplete = "MSG_SCComplete";
  static constexpr const char* ExamBack = "MSG_ExamBack";
  // Written with a capital S, as is ReSetGetMoney, while ResetTaskPos has a small one; the texts
  // differ in the same way.
  static constexpr const char* ReSetMiniGame = "MSG_ReSetMiniGame";
  static constexpr const char* ResetTaskPos = "MSG_ResetTaskPos";
  static constexpr const char* ReSetGetMoney = "MSG_ReSetGetMoney";
  static constexpr const char* ShowLevelUpPanel = "MSG_ShowLevelUpPanel";
  static constexpr const char* GetMiniGameKey = "MSG_GetMiniGameKey";
  static constexpr const char* ShowAddMoneyEffect = "MSG_ShowAddMoneyEffect";
  static constexpr const char* SaveData = "MSG_SaveData";
  static constexpr const char* RefreshEquipmentData = "MSG_RefreshEquipmentData";
  static constexpr const char* BuyHp = "MSG_BuyHp";
  static constexpr const char* StopMiniAudio = "MSG_StopMiniAudio";
  static constexpr const char* RefreshData = "MSG_RefreshData";
  static constexpr const char* LilunComplete = "MSG_LilunComplete";
  // Independent of ShowLevelUpPanel: sending one does not trigger the listeners of the other.
  static constexpr const char* LevelUp = "MSG_LevelUp";
  static constexpr const char* Graduate = "MSG_Graduate";

  // Lists the constants above by hand in declaration order, so a new constant needs an entry here
  // and a larger size. The compiler catches only one direction: a 68th entry with the size left at
  // 67 fails to compile, but size 68 with 67 entries compiles and leaves a null pointer at the
  // end, which must not be turned into a std::string.
  static constexpr std::array<const char*, 67> All() {
    return {
        ShieldCamera,
        ChangeVolume,
        FocusObj,
        MoveCamera,
        ResetCamera,
        FollowObj,
        ChangeData,
        ReCheckMoney,
        AddExp,
        EnableExam,
        UpdateTaskMsg,
        MiniGame,
        RegistrComplete,
        ReCheck,
        BuildEquipment,
        CarBreak,
        CarRepair,
        A11,
        A12,
        A13,
        A14,
        B11,
        B12,
        B13,
        B14,
        C11,
        C12,
        C13,
        C14,
        HasRoad,
        ChangeStaff,
        RecruitStaff,
        FireStaff,
        UpdateStaffInfo,
        OpenStaffMarket,
        NpcEventFail,
        DiningHallPay,
        DininghallComplete,
        ToiletWashing,
        ToiletComplete,
        ShopOver,
        ShopComplete,
        MedicalComplete,
        SubjectOneComplete,
        SubjectFourComplete,
        SubjectTwoComplete,
        SubjectThreeComplete,
        WJJComplete,
        YLJComplete,
        ZTCComplete,
        ZZJComplete,
        SCComplete,
        ExamBack,
        ReSetMiniGame,
        ResetTaskPos,
        ReSetGetMoney,
        ShowLevelUpPanel,
        GetMiniGameKey,
        ShowAddMoneyEffect,
        SaveData,
        RefreshEquipmentData,
        BuyHp,
        StopMiniAudio,
        RefreshData,
        LilunComplete,
        LevelUp,
        Graduate};
  }
};

// Names that live outside MSG in the game; written once here so nobody types them by hand.
struct MSGLiteral {
  // This text carries no MSG_ prefix either, and has to be matched as it stands.
  static constexpr const char* InitOver = "InitOver";
  // The names in this struct are not part of MSG::All(), even those with the MSG_ prefix, so code
  // that walks that array does not meet them.
  static constexpr const char* PlayAds = "MSG_PlayAds";
  static constexpr const char* SpeedUp = "MSG_SpeedUp";
  static constexpr const char* StopExamTask = "MSG_StopExamTask";
  static constexpr const char* UpdateMinGain = "MSG_UpdateMinGain";
  // The digit belongs to the key, and MSG::MiniGame is a different notification.
  static constexpr const char* EnterMiniGame2 = "MSG_EnterMiniGame2";
};

}  // namespace GF
