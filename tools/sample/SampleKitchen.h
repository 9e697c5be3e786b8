#pragma once

// What the sample kitchen holds: its item types, ingredients, frozen meals, vendors, accounts
// and taxes, and the two kitchens where its stock is kept.

#include "pantrio/data/Tables.h"

#include <QList>

namespace sample::kitchen {

struct TypeRow {
    const char* name;
    bool stocked;
    int costingMethod;
};
inline constexpr int WeightedAverage = pantrio::CostingMethod::WeightedAverage;
inline constexpr int Standard = pantrio::CostingMethod::Standard;

/** The meal item types the host's meal codes give (B, L, D, MF, SF, other), in their
 *  order. Meals are cooked and delivered the same day, so only the frozen meals, which a
 *  supplier delivers and the freezer keeps, are stock. */
inline const TypeRow MealTypes[] = {
    { "Breakfast", false, WeightedAverage },
    { "Lunch", false, WeightedAverage },
    { "Dinner", false, WeightedAverage },
    { "Frozen Meals", true, WeightedAverage },
    { "Soft Diet Meals", false, WeightedAverage },
    { "Sides and Extras", false, WeightedAverage },
};

/** The kitchen's own item types, numbered after the meal types. */
enum IngredientType { Produce, Dairy, Meat, DryGoods, Packaging, Cleaning };
inline const TypeRow IngredientTypes[] = {
    { "Produce", true, WeightedAverage }, { "Dairy and Eggs", true, WeightedAverage },
    { "Meat, Fish and Poultry", true, WeightedAverage }, { "Dry Goods", true, Standard },
    { "Packaging", true, Standard },
    { "Cleaning Supplies", false, WeightedAverage }, // bought as needed, never counted
};

struct Ingredient {
    const char* description;
    IngredientType type;
    double price; // the vendor's price per unit in the first month
    double standardCost; // the standard-cost types only
    int mainWeekly; // used in a week at the Main Kitchen
    int northWeekly; // and at the North Satellite Kitchen
};
inline const Ingredient Ingredients[] = {
    { "Potatoes, Russet, 50 lb Bag", Produce, 21.50, 0, 3, 1 },
    { "Carrots, 25 lb Bag", Produce, 17.25, 0, 2, 1 },
    { "Onions, Yellow, 50 lb Bag", Produce, 24.80, 0, 2, 0 },
    { "Apples, Gala, 40 lb Case", Produce, 38.90, 0, 2, 1 },
    { "Bananas, 40 lb Case", Produce, 26.40, 0, 2, 1 },
    { "Milk, 2%, 4 x 1 Gallon Case", Dairy, 14.60, 0, 6, 2 },
    { "Eggs, Large, 15 Dozen Case", Dairy, 31.20, 0, 3, 1 },
    { "Cheddar Cheese, 5 lb Block", Dairy, 16.75, 0, 4, 1 },
    { "Butter, Unsalted, 36 lb Case", Dairy, 118.00, 0, 1, 0 },
    { "Chicken Breast, 40 lb Case", Meat, 96.40, 0, 2, 0 },
    { "Ground Beef, 10 lb Chub", Meat, 42.30, 0, 4, 0 },
    { "Salmon Fillets, 10 lb Case", Meat, 89.50, 0, 1, 0 },
    { "Turkey Breast, Roasted, 8 lb", Meat, 37.80, 0, 2, 0 },
    { "Rolled Oats, 25 lb Bag", DryGoods, 18.35, 18.50, 1, 0 },
    { "Rice, Long Grain, 50 lb Bag", DryGoods, 31.60, 32.00, 1, 0 },
    { "Flour, All Purpose, 50 lb Bag", DryGoods, 21.90, 21.75, 1, 0 },
    { "Elbow Macaroni, 20 lb Case", DryGoods, 19.05, 19.20, 1, 0 },
    { "Crushed Tomatoes, 6 x #10 Cans", DryGoods, 27.10, 27.60, 2, 0 },
    { "Meal Trays, 3 Compartment, 250", Packaging, 41.40, 42.00, 2, 0 },
    { "Soup Containers, 16 oz, 500", Packaging, 57.20, 58.00, 1, 0 },
    { "Dish Detergent, 5 gal Pail", Cleaning, 0, 0, 0, 0 },
    { "Sanitizer Tablets, 100 count", Cleaning, 0, 0, 0, 0 },
};

/** The host's frozen meals, bought in Canadian dollars and served from the North Satellite
 *  Kitchen. */
struct FrozenMeal {
    const char* description; // the host's Meal_Item
    double price; // per meal, in Canadian dollars
    int weekly;
};
inline const FrozenMeal FrozenMeals[] = {
    { "Frozen Beef Stew", 5.40, 18 },
    { "Frozen Chicken Pot Pie", 5.15, 15 },
    { "Frozen Macaroni and Cheese", 4.60, 20 },
    { "Frozen Shepherd's Pie", 5.60, 12 },
    { "Frozen Turkey Dinner", 6.10, 14 },
};

/** The host's cooked meals, made at the Main Kitchen and delivered the same day: how many of
 *  each go out in a week. Their types are not kept in stock, so the kitchen records them as
 *  usage (the meals counted) that writes no history. */
struct CookedMeal {
    const char* description; // the host's Meal_Item
    int weekly;
};
inline const CookedMeal CookedMeals[] = {
    { "Oatmeal with Raisins", 26 },
    { "Scrambled Eggs and Toast", 24 },
    { "Pancakes with Syrup", 18 },
    { "Bran Muffin and Fruit", 14 },
    { "Cream of Wheat", 12 },
    { "Breakfast Burrito", 16 },
    { "Chicken Noodle Soup", 38 },
    { "Turkey Sandwich", 34 },
    { "Garden Salad", 22 },
    { "Tuna Melt", 24 },
    { "Vegetable Chili", 26 },
    { "Egg Salad on Rye", 20 },
    { "Roast Beef Dinner", 42 },
    { "Baked Chicken with Rice", 40 },
    { "Salmon with Green Beans", 24 },
    { "Meat Loaf and Mashed Potatoes", 34 },
    { "Vegetable Lasagna", 26 },
    { "Pork Chop with Apple Sauce", 28 },
    { "Soft Diet Pureed Chicken", 14 },
    { "Soft Diet Minced Beef", 12 },
    { "Soft Diet Vegetable Mash", 10 },
    { "Soft Diet Custard", 8 },
};

struct ContactRow {
    const char* firstName;
    const char* lastName;
    const char* jobTitle;
    const char* phone;
    const char* email;
};
struct VendorRow {
    const char* name;
    const char* address;
    const char* city;
    const char* stateProv;
    const char* zipCode;
    const char* country;
    const char* phone;
    const char* email;
    const char* webPage;
    int netDays;
    bool canadian;
    QList<ContactRow> contacts;
};
enum Vendor { Prairie, Heartland, Laurentian };
inline const VendorRow Vendors[] = {
    { "Prairie Farms Produce", "4100 Sangamon Avenue", "Springfield", "IL", "62702", "USA",
        "(217) 555-0190", "orders@prairiefarmsproduce.com", "www.prairiefarmsproduce.com", 15,
        false,
        { { "Dale", "Hendricks", "Sales Representative", "(217) 555-0191",
              "dale.hendricks@prairiefarmsproduce.com" },
            { "Ana", "Ruiz", "Accounts Receivable", "(217) 555-0192",
                "ana.ruiz@prairiefarmsproduce.com" } } },
    { "Heartland Foodservice Supply", "2250 N Dirksen Parkway", "Springfield", "IL", "62702", "USA",
        "(217) 555-0240", "service@heartlandfs.com", "www.heartlandfs.com", 30, false,
        { { "Marcus", "Bell", "Account Manager", "(217) 555-0241", "mbell@heartlandfs.com" },
            { "Jenny", "Olson", "Customer Service", "(217) 555-0245",
                "jolson@heartlandfs.com" } } },
    { "Laurentian Frozen Foods", "1800 Rue Notre-Dame Ouest", "Montreal", "QC", "H3J 1M5", "Canada",
        "(514) 555-0175", "export@laurentianfrozen.ca", "www.laurentianfrozen.ca", 30, true,
        { { "Sophie", "Tremblay", "Export Sales", "(514) 555-0176",
            "stremblay@laurentianfrozen.ca" } } },
};
/** The few accounts of the organisation's ledger that the inventory points at (the host's
 *  payables and receivables keep the ledger itself). */
enum Account {
    FoodInventory,
    PackagingInventory,
    SalesTaxPayable,
    MealRevenue,
    FoodCost,
    PackagingCost,
    CleaningCost
};
inline const struct {
    const char* number;
    const char* name;
} Accounts[] = {
    { "1300", "Food Inventory" },
    { "1310", "Packaging Inventory" },
    { "2200", "Sales Tax Payable" },
    { "4000", "Meal Program Revenue" },
    { "5100", "Food Cost" },
    { "5200", "Packaging and Supplies" },
    { "5300", "Cleaning and Sanitation" },
};

/** The taxes the organisation bills its catering with. */
inline const struct {
    const char* name;
    const char* code;
    const char* description;
    double rate;
} Taxes[] = {
    { "Illinois Sales Tax", "S", "State sales tax", 6.25 },
    { "Springfield City Tax", "C", "City sales tax", 2.25 },
};

inline constexpr const char* CanadianDollar = "Canadian $";
inline constexpr double CanadianRate = 0.7350; // US $ per Canadian $

inline constexpr const char* MainKitchen = "Main Kitchen";
inline constexpr const char* NorthKitchen = "North Satellite Kitchen";

} // namespace sample::kitchen
