-- The sample product library database. The build turns it into ProductLibrary.db3 next to tolvhost
-- (bin/TolvData/ProductLibrary/). The attribute tables lack some of the category library's properties,
-- which tolvAddProductDbColumns adds; the duct-fitting category has no table and is skipped.
CREATE TABLE "PlumbingPump" (
  "Id" TEXT PRIMARY KEY, "Name" TEXT, "AttributeTable" TEXT, "Family" TEXT,
  "Family_2D_Plane" TEXT, "Family_2D_FrontBackElevation" TEXT, "Family_2D_RightLeftElevation" TEXT);
INSERT INTO "PlumbingPump" VALUES ('P001', '水泵A', 'PumpAttributes', '水泵A.kef', '水泵平面', '水泵立面', '');
INSERT INTO "PlumbingPump" VALUES ('P002', '水泵B', 'PumpAttributes', '水泵B.kef', '', '', '');

CREATE TABLE "PumpAttributes" ("Id" TEXT PRIMARY KEY, "Manufacturer" NVARCHAR(50) DEFAULT '', "Model" NVARCHAR(50) DEFAULT '');
INSERT INTO "PumpAttributes" VALUES ('P001', '甲泵业', 'A-50');
INSERT INTO "PumpAttributes" VALUES ('P002', '乙泵业', 'B-80');

CREATE TABLE "PipeFitting" (
  "Id" TEXT PRIMARY KEY, "Name" TEXT, "AttributeTable" TEXT, "Family" TEXT,
  "Family_2D_Plane" TEXT, "Family_2D_FrontBackElevation" TEXT, "Family_2D_RightLeftElevation" TEXT);
INSERT INTO "PipeFitting" VALUES ('F001', '水管弯头', 'FittingAttributes', '水管弯头.kef', '', '', '弯头侧面');

CREATE TABLE "FittingAttributes" ("Id" TEXT PRIMARY KEY, "NominalDiameter" INTEGER DEFAULT 100);
INSERT INTO "FittingAttributes" VALUES ('F001', 150);

CREATE TABLE "ComponentId" ("Name" TEXT, "CategoryCode" TEXT, "PublicCompId" TEXT, "TableName" TEXT);
INSERT INTO "ComponentId" VALUES ('水泵A', 'PLUMBING_PUMP', 'P001', 'PlumbingPump');
INSERT INTO "ComponentId" VALUES ('水泵B', 'PLUMBING_PUMP', 'P002', 'PlumbingPump');
INSERT INTO "ComponentId" VALUES ('水管弯头', 'PIPE_FITTING', 'F001', 'PipeFitting');

-- The 2D symbols the merge puts into the 3D component files: name to file, relative to Product2D/ and
-- without its extension (one written with a backslash).
CREATE TABLE "Symbol2D" ("Name" TEXT, "Path" TEXT);
INSERT INTO "Symbol2D" VALUES ('水泵平面', '平面\水泵平面');
INSERT INTO "Symbol2D" VALUES ('水泵立面', '水泵立面');
INSERT INTO "Symbol2D" VALUES ('弯头侧面', '弯头侧面');
